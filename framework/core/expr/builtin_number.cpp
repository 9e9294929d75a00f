// STR VAL INT ABS
#include <cmath>
#include <cstdio>
#include <limits>

#include "builtin_library.hpp"
#include "qv/runtime.hpp"
#include "qv/text.hpp"

namespace qv::expr {

namespace {

constexpr Builtin kStr{"STR", 1099};
constexpr Builtin kVal{"VAL", 1098};
constexpr Builtin kInt{"INT", 1090};
constexpr Builtin kAbs{"ABS", 1089};
constexpr std::int64_t kMaxStrWidth = 255;

std::string fixed(double n, int decimals) {
  const int size = std::snprintf(nullptr, 0, "%.*f", decimals, n);
  std::string out(static_cast<std::size_t>(size), '\0');
  std::snprintf(out.data(), out.size() + 1, "%.*f", decimals, n);
  return out;
}

// STR(n): right-aligned in 10. STR(n, width[, decimals]): rounded to the decimals (0 when not
// given) and right-aligned in width; a number that does not fit is shown as width asterisks.
Value str(Runtime& rt, Args args) {
  const Value& n = number_argument(rt, kStr, args, 1);
  const std::int64_t width = count_argument(rt, kStr, args, 2, 0);
  if (width <= 0) return Value(number_to_text(n));
  if (width > kMaxStrWidth) builtin_argument_error(rt, kStr);
  const std::int64_t decimals = std::clamp<std::int64_t>(count_argument(rt, kStr, args, 3, 0), 0, width);
  std::string digits = decimals == 0 && n.is_integer() ? std::to_string(n.integer())
                                                        : fixed(n.number(), static_cast<int>(decimals));
  const auto w = static_cast<std::size_t>(width);
  if (digits.size() > w) return Value(std::string(w, '*'));
  digits.insert(0, w - digits.size(), ' ');
  return Value(std::move(digits));
}

Value val(Runtime& rt, Args args) { return text_to_number(text_argument(rt, kVal, args, 1)); }

Value integer_part(Runtime& rt, Args args) {
  const Value& n = number_argument(rt, kInt, args, 1);
  if (n.is_integer()) return n;
  return Value(std::trunc(n.number()));
}

Value absolute(Runtime& rt, Args args) {
  const Value& n = number_argument(rt, kAbs, args, 1);
  if (n.is_integer() && n.integer() != std::numeric_limits<std::int64_t>::min())
    return Value(n.integer() < 0 ? -n.integer() : n.integer());
  return Value(std::fabs(n.number()));
}

}  // namespace

void register_number_builtins(FunctionRegistry& registry) {
  registry.add(kStr.name, str);
  registry.add(kVal.name, val);
  registry.add(kInt.name, integer_part);
  registry.add(kAbs.name, absolute);
}

}  // namespace qv::expr
