// QV_OOP1: writes an attribute of the object a path reaches.
#include "class_chain.hpp"
#include "member_paths.hpp"
#include "object_lookup.hpp"
#include "qv/object_errors.hpp"
#include "qv/object_operations.hpp"
#include "qv/object_records.hpp"
#include "qv/runtime.hpp"
#include "qv/text.hpp"
#include "qv/record_access.hpp"

namespace qv {

namespace {

// A reference is stored with its tag text as type, any other value with its one-character type
// code.
std::string type_of(const Value& v) {
  if (is_object_ref(v)) return std::string(object_ref::kTagText);
  return std::string(1, v.type_code());
}

// The prefix rule: the element only has to begin with an attribute's name.
bool begins_with_attribute(const ClassChain& chain, const std::string& element) {
  // With an attribute "NAME", the elements "name" and "NAMES" both pass, but "NAM" does not.
  const std::string key = lookup_key(element);
  for (const std::string& a : chain.attributes)
    if (key.starts_with(lookup_key(a))) return true;
  return false;
}

// Overwrites the first entry whose name begins with the element, so writing "NAME" also hits an
// entry stored as "NAMES". The entry keeps its own name; only type, width and value change.
// Without a match a new entry is added under the element as written.
void store_member(Array& object, const std::string& element, const Value& value) {
  // An object without a member array gets one on its first write.
  if (!object[object_record::kMembers].is_array()) object.set(object_record::kMembers, Array::make());
  Array& members = *object[object_record::kMembers].array();
  const std::string key = lookup_key(element);
  for (const Value& entry : members.items()) {
    Array* m = row_with(entry, member_value::kValue);
    if (!m || !lookup_key(m->at(member_value::kName).text()).starts_with(key))
      continue;
    m->set(member_value::kType, type_of(value));
    m->set(member_value::kWidth, member_value::kFixedWidth);
    m->set(member_value::kValue, value);
    return;
  }
  members.push(record({element, type_of(value), member_value::kFixedWidth, value}));
}

}  // namespace

Value qv_oop1(Runtime& rt, Args args) {
  const std::vector<std::string> elements = path_elements(rt, arg(args, 1).text());
  std::string object = elements.front();
  ClassChain chain;
  ArrayRef reached;
  for (std::size_t i = 1; i < elements.size(); ++i) {
    const std::string& element = elements[i];
    // The prefix test covers both THIS and THISOBJ.
    if (i == 1 && lookup_key(object).starts_with(kThisName))
      object = rt.active_server_record()[server::kThisObject].text();
    // Looked up for the last element too, since reached and chain must describe the object that is
    // written to.
    reached = object_or_end(rt, object);
    chain = build_class_chain(rt, *reached);
    // Following needs an exact attribute name; the looser prefix rule applies only to the last
    // element.
    if (i + 1 < elements.size() && chain.has_attribute(element))
      object = follow_reference(rt, *reached, element, object);
  }
  const std::string& element = elements.back();
  // A path without "." reaches no object, so it names no attribute.
  if (!reached || !begins_with_attribute(chain, element)) {
    const std::string line = std::string(kAttributeLinePrefix) + element + std::string(kNotFoundSuffix);
    end_with_object_error(rt, {line});
  }
  // reached refers to the record in the objects table, so the write is visible to later lookups.
  store_member(*reached, element, arg(args, 2));
  return {};
}

}  // namespace qv
