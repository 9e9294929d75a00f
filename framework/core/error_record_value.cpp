/*
 * Converts an error record to an array value and back. Both directions go by position, so the
 * order written must agree with the error_field constants that the reader uses. A sub code or
 * description that was not given is written as NIL and read back as not given.
 */
#include "qv/error_record_value.hpp"

namespace qv {

namespace {
constexpr std::string_view kUnknown = "???";
}  // namespace

Value error_record_value(const ErrorRecord& e) {
  return Value(record({e.gen_code, e.os_code, e.can_default, e.severity, e.subsystem,
                       e.sub_code_given ? Value(e.sub_code) : Value(), e.description_given ? Value(e.description) : Value(),
                       e.file_name, e.operation}));
}

ErrorRecord error_record_from_value(const Value& v) {
  ErrorRecord e;
  const ArrayRef& fields = v.array();
  // A value that holds no array yields a record with default fields, not an error.
  if (!fields) return e;
  // Gives null for a position beyond the array, so a shorter array leaves the remaining fields at
  // their defaults.
  auto field = [&](std::size_t pos) -> const Value* { return fields->has(static_cast<std::int64_t>(pos)) ? &fields->at(pos) : nullptr; };

  if (const Value* f = field(error_field::kGenCode)) e.gen_code = static_cast<int>(f->integer());
  if (const Value* f = field(error_field::kOsCode)) e.os_code = static_cast<int>(f->integer());
  if (const Value* f = field(error_field::kCanDefault)) e.can_default = f->logical();
  // A severity that is not a number is passed over and the default stays.
  if (const Value* f = field(error_field::kSeverity); f && f->is_number()) e.severity = static_cast<int>(f->integer());
  if (const Value* f = field(error_field::kSubSystem)) e.subsystem = f->is_text() ? f->text() : std::string(kUnknown);
  if (const Value* f = field(error_field::kSubCode)) {
    e.sub_code_given = f->is_number();
    e.sub_code = static_cast<int>(f->integer());
  }
  if (const Value* f = field(error_field::kDescription)) {
    e.description_given = f->is_text();
    e.description = f->text();
  }
  if (const Value* f = field(error_field::kFileName)) e.file_name = f->text();
  if (const Value* f = field(error_field::kOperation)) e.operation = f->text();
  return e;
}

}  // namespace qv
