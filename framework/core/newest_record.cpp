/*
 * Finds the active server's latest record of a kind by using the server's own count as the id to
 * look for, and sets a connection's numbered setting through it.
 */
#include "qv/newest_record.hpp"
#include "qv/record_access.hpp"

namespace qv {

Array& newest_of_active_server(Runtime& rt, const RecordKind& kind) {
  const std::int64_t as = rt.active_server();
  const std::int64_t count = rt.active_server_record()[kind.count_field].integer();
  for (const Value& row : rt.table(kind.table).items()) {
    Array* r = row_with(row, kind.id_field);
    // With server 2 active and a count of 3, the row sought has 2 in its server field and 3 in its
    // id field. A field that is no number reads as 0, so a count of 0 must match nothing.
    if (r && r->size() >= kind.server_field &&
        r->at(kind.server_field).integer() == as && r->at(kind.id_field).integer() == count && count > 0)
      return *r;
  }
  rt.fail(bound_error(std::string(global_name(kind.table))));
}

void set_connection_setting(Runtime& rt, const Value& value, const Value& slot_number) {
  Array& c = newest_of_active_server(rt, kConnectionKind);
  const std::int64_t n = slot_number.integer();
  if (slot_number.is_number() && n >= connection::kFirstSlot && n <= connection::kLastSlot)
    c.set(connection::kFirstSetting + static_cast<std::size_t>(n), value);
}

}  // namespace qv
