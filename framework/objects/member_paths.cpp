/*
 * Splits a dotted path into elements and steps from one object to the next through its member
 * entries. Reading and writing both split first, then look up an object per element and call
 * follow_reference for attributes that are not last.
 */
#include "member_paths.hpp"

#include "member_names.hpp"
#include "object_lookup.hpp"
#include "qv/object_errors.hpp"
#include "qv/object_records.hpp"
#include "qv/runtime.hpp"
#include "qv/text.hpp"
#include "qv/record_access.hpp"

namespace qv {

std::vector<std::string> path_elements(Runtime& rt, const std::string& path) {
  return split_text(with_object_applied(rt, path), kPathSeparator);
}

std::string follow_reference(Runtime& rt, const Array& object, const std::string& element, std::string name) {
  const ArrayRef& members = object[object_record::kMembers].array();
  if (!members) return name;
  const std::string key = lookup_key(element);
  for (const Value& entry : members->items()) {
    Array* m = row_with(entry, member_value::kValue);
    if (!m || lookup_key(m->at(member_value::kName).text()) != key) continue;
    const Value& held = m->at(member_value::kValue);
    // A later entry overrides an earlier one, but each matching entry has to hold a reference, or
    // the program ends here.
    if (!is_object_ref(held)) end_with_object_error(rt, {kObjectNotFoundLine});
    name = reference_name(held.array()->at(object_ref::kId));
  }
  return name;
}

// Returns the first entry of that name, whereas follow_reference lets the last one win.
ArrayRef member_named(const Array& object, const std::string& element) {
  const ArrayRef& members = object[object_record::kMembers].array();
  if (!members) return nullptr;
  const std::string key = lookup_key(element);
  for (const Value& entry : members->items()) {
    if (Array* m = row_with(entry, member_value::kValue); m && lookup_key(m->at(member_value::kName).text()) == key)
      return entry.array();
  }
  return nullptr;
}

}  // namespace qv
