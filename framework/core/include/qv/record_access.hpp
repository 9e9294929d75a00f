#pragma once
// Checked reads of positional records. Tables can be edited by name from call texts and
// scripts, so a row may be shorter than its record type or hold anything: every read of a
// field that the code did not write itself goes through these.

#include <cstddef>
#include <cstdint>

#include "qv/text.hpp"
#include "qv/value.hpp"

namespace qv {

// A record's field, nil when the record is shorter.
const Value& field(const Array& record, std::size_t pos);
// The record at a table position, nullptr when there is none or it is not a record.
Array* record_at(const Array& table, std::size_t pos);
// The row as a record of at least `fields` fields; nullptr when it is not one. Rows that are not
// records of the table's kind take no part in a lookup.
Array* row_with(const Value& row, std::size_t fields);

// A given name that is not a text (the number 0 of a selection never made) matches nothing.
bool name_matches(const Value& stored, const Value& given, NameRule rule);
// Ids compare as numbers; an empty (nil) id is equal to nothing, not even another nil.
bool same_id(const Value& stored, const Value& found);
bool same_server(const Value& stored, std::int64_t server);

// The base of the typed row views: named getters over a record that may be short.
class RecordView {
 public:
  explicit RecordView(const Array& record) : record_(record) {}
  const Value& at(std::size_t pos) const { return field(record_, pos); }
  const Array& record() const { return record_; }

 private:
  const Array& record_;
};

}  // namespace qv
