#pragma once
// An ErrorRecord as a script passes it: an array of the nine fields in this order.

#include <cstddef>

#include "qv/error_record.hpp"
#include "qv/value.hpp"

namespace qv {

namespace error_field {
inline constexpr std::size_t kGenCode = 1;
inline constexpr std::size_t kOsCode = 2;
inline constexpr std::size_t kCanDefault = 3;
inline constexpr std::size_t kSeverity = 4;
inline constexpr std::size_t kSubSystem = 5;
inline constexpr std::size_t kSubCode = 6;
inline constexpr std::size_t kDescription = 7;
inline constexpr std::size_t kFileName = 8;
inline constexpr std::size_t kOperation = 9;
inline constexpr std::size_t kCount = 9;
}  // namespace error_field

Value error_record_value(const ErrorRecord& e);

// Fields past the array's end (or every field, when the value is no array) take their defaults.
// A field that is there but of the wrong kind reads as the message's fallback: a subsystem that
// is no text as "???", a sub code that is no number as "???", a description that is no text as
// none at all.
ErrorRecord error_record_from_value(const Value& v);

}  // namespace qv
