/*
 * Reads records and rows that may be short or of the wrong kind, answering nil, null or false
 * where a direct read would go out of bounds.
 */
#include "qv/record_access.hpp"

namespace qv {

const Value& field(const Array& record, std::size_t pos) {
  // Static, because callers receive a reference that must outlive the call.
  static const Value kNil;
  return pos >= 1 && pos <= record.size() ? record[pos] : kNil;
}

Array* record_at(const Array& table, std::size_t pos) {
  if (pos < 1 || pos > table.size()) return nullptr;
  return table[pos].array().get();
}

Array* row_with(const Value& row, std::size_t fields) {
  const ArrayRef& r = row.array();
  return r && r->size() >= fields ? r.get() : nullptr;
}

bool name_matches(const Value& stored, const Value& given, NameRule rule) {
  if (!given.is_text()) return false;
  return text_matches(stored.text(), given.text(), rule);
}

bool same_id(const Value& stored, const Value& found) {
  // Both kinds are checked because number() gives 0 for a non-number, so a nil would otherwise
  // equal an id of 0.
  return found.is_number() && stored.is_number() && stored.number() == found.number();
}

bool same_server(const Value& stored, std::int64_t server) {
  return stored.is_number() && stored.number() == static_cast<double>(server);
}

}  // namespace qv
