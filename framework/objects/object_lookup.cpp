/*
 * Finds records of the active server by name and converts between object ids, references and
 * names. Objects are matched by whole name when a path is walked, and by the beginning of the name
 * elsewhere. Both searches scan in table order and report a position, with 0 for no match.
 */
#include "object_lookup.hpp"

#include "qv/object_errors.hpp"
#include "qv/object_records.hpp"
#include "qv/records.hpp"
#include "qv/runtime.hpp"
#include "qv/text.hpp"
#include "qv/record_access.hpp"

namespace qv {

namespace {

template <class Matches>
std::size_t first_of_active(Runtime& rt, Global table, std::size_t name_field, Matches matches) {
  const std::int64_t as = rt.active_server();
  const Array& rows = rt.table(table);
  // Positions start at 1, which leaves 0 free to mean not found.
  for (std::size_t i = 1; i <= rows.size(); ++i) {
    Array* r = row_with(rows[i], name_field);
    // object_record::kServer serves the classes table as well, because both record kinds keep the
    // server in field 1.
    if (r && r->at(object_record::kServer).integer() == as &&
        matches(r->at(name_field).text()))
      return i;
  }
  return 0;
}

}  // namespace

std::size_t object_named(Runtime& rt, std::string_view name) {
  const std::string wanted = lookup_key(name);
  return first_of_active(rt, Global::Objects, object_record::kName,
                         [&](const std::string& stored) { return lookup_key(stored) == wanted; });
}

ArrayRef object_or_end(Runtime& rt, std::string_view name) {
  const std::size_t pos = object_named(rt, name);
  if (pos == 0) end_with_object_error(rt, {kObjectNotFoundLine});
  return rt.table(Global::Objects)[pos].array();
}

std::size_t first_beginning_with(Runtime& rt, Global table, std::size_t name_field, std::string_view name) {
  // A blank name trims to nothing and so matches the first record of the active server.
  const std::string_view wanted = trim(name);
  return first_of_active(rt, table, name_field,
                         [&](const std::string& stored) { return trim(stored).starts_with(wanted); });
}

bool is_object_ref(const Value& v) {
  const ArrayRef& a = v.array();
  return a && a->size() == object_ref::kSize && a->at(object_ref::kTag).is_text() &&
         a->at(object_ref::kTag).text().starts_with(object_ref::kTagText);
}

ArrayRef make_object_ref(std::int64_t id) { return record({object_ref::kTagText, id}); }

// Id 12 gives "OBJ_12".
std::string reference_name(const Value& id) { return std::string(object_ref::kNamePrefix) + remove_blanks(number_to_text(id)); }

std::string with_object_applied(Runtime& rt, std::string path) {
  const std::string& with = rt.active_server_record()[server::kWithObjectName].text();
  // With "Dog" as the with-object, ".NAME" becomes "Dog.NAME"; "Rex.NAME" stays as it is.
  if (with.empty() || !path.starts_with(".")) return path;
  return std::string(trim(with)) + path;
}

}  // namespace qv
