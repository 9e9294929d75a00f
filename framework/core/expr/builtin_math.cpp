// MOD MAX MIN SQRT EXP LOG
#include <cmath>

#include "builtin_library.hpp"
#include "qv/error_record.hpp"
#include "qv/runtime.hpp"

namespace qv::expr {

namespace {

constexpr Builtin kMod{"MOD", 1085};
constexpr Builtin kMax{"MAX", 1093};
constexpr Builtin kMin{"MIN", 1092};
constexpr Builtin kSqrt{"SQRT", 1097};
constexpr Builtin kExp{"EXP", 1096};
constexpr Builtin kLog{"LOG", 1095};
// The sub-code the % operator gives a remainder by zero.
constexpr int kModByZeroSubCode = 1341;

bool negative(const Value& n) { return n.is_integer() ? n.integer() < 0 : n.number() < 0; }

// Unlike %, the remainder takes the sign of the divisor: MOD(-7, 3) is 2.
Value mod(Runtime& rt, Args args) {
  const Value& a = number_argument(rt, kMod, args, 1);
  const Value& b = number_argument(rt, kMod, args, 2);
  if (b.is_integer() ? b.integer() == 0 : b.number() == 0.0)
    return rt.raise(zero_division(kModByZeroSubCode, std::string(kMod.name)));
  if (a.is_integer() && b.is_integer()) {
    const std::int64_t y = b.integer();
    if (y == -1) return Value(0);  // the smallest integer % -1 overflows
    const std::int64_t r = a.integer() % y;
    return Value(r != 0 && (r < 0) != (y < 0) ? r + y : r);
  }
  const double r = std::fmod(a.number(), b.number());
  return Value(r != 0.0 && (r < 0.0) != negative(b) ? r + b.number() : r);
}

// Both numbers or both dates; integers compare exactly.
bool less(Runtime& rt, const Builtin& fn, const Value& a, const Value& b) {
  if (a.is_date() && b.is_date()) return a.date() < b.date();
  if (!a.is_number() || !b.is_number()) builtin_argument_error(rt, fn);
  if (a.is_integer() && b.is_integer()) return a.integer() < b.integer();
  return a.number() < b.number();
}

// On a tie the first argument is the answer, so MAX(1, 1.0) keeps the integer.
Value larger(Runtime& rt, Args args) {
  const Value& a = arg(args, 1);
  const Value& b = arg(args, 2);
  return less(rt, kMax, a, b) ? b : a;
}

Value smaller(Runtime& rt, Args args) {
  const Value& a = arg(args, 1);
  const Value& b = arg(args, 2);
  return less(rt, kMin, b, a) ? b : a;
}

// A negative number has no square root here: the answer is 0.
Value square_root(Runtime& rt, Args args) {
  const double n = number_argument(rt, kSqrt, args, 1).number();
  return Value(n <= 0.0 ? 0.0 : std::sqrt(n));
}

Value exponential(Runtime& rt, Args args) { return Value(std::exp(number_argument(rt, kExp, args, 1).number())); }

// The logarithm of zero or a negative number is refused as an argument error rather than
// handing the script an infinity or a NaN to carry on with.
Value logarithm(Runtime& rt, Args args) {
  const double n = number_argument(rt, kLog, args, 1).number();
  if (!(n > 0.0)) builtin_argument_error(rt, kLog);
  return Value(std::log(n));
}

}  // namespace

void register_math_builtins(FunctionRegistry& registry) {
  registry.add(kMod.name, mod);
  registry.add(kMax.name, larger);
  registry.add(kMin.name, smaller);
  registry.add(kSqrt.name, square_root);
  registry.add(kExp.name, exponential);
  registry.add(kLog.name, logarithm);
}

}  // namespace qv::expr
