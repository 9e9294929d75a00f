#include "argument_conversion.hpp"

#include <cmath>
#include <limits>

namespace qv::native {

namespace {
// 2^63: the first double that no longer fits a signed 64-bit integer.
constexpr double kInt64Limit = 9223372036854775808.0;

std::int32_t low_32_bits(std::int64_t n) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(n)); }

// Truncates toward zero to 64 bits; out of range gives the processor's "integer indefinite"
// (only the sign bit set), whose low 32 bits are 0.
std::int64_t truncate_to_int64(double d) {
  if (!std::isfinite(d) || d >= kInt64Limit || d < -kInt64Limit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(d);
}
}  // namespace

std::int32_t to_int32(const Value& v) {
  switch (v.kind()) {
    case Kind::Number: return low_32_bits(v.is_integer() ? v.integer() : truncate_to_int64(v.number()));
    case Kind::Logical: return v.logical() ? 1 : 0;
    case Kind::Date: return low_32_bits(v.date().day);
    default: return 0;  // nil, and kinds the facility does not convert
  }
}

NativeArgument to_native_argument(const Value& v) {
  if (v.is_text()) return v.text().c_str();
  return to_int32(v);
}

}  // namespace qv::native
