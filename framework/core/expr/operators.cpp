/*
 * Applies the operators of the expression language to Values. apply_binary sends arithmetic to
 * add, subtract or numeric and comparisons to equal or order, while apply_unary deals with .NOT.
 * and the signs. Operands that no rule covers end in mismatch, which passes an argument error to
 * rt.fail and does not come back. A zero divisor goes to rt.raise instead, and what that returns
 * becomes the result. Nothing is kept between calls; the one shared table is constant.
 */
#include "operators.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "limits.hpp"
#include "qv/error_record.hpp"
#include "qv/runtime.hpp"
#include "qv/text.hpp"

namespace qv::expr {

namespace {

// Rows are found by casting the enumerator to an index, so a new Operator needs its row at the
// same position or every later name and code shifts. Negate and Plus are spelled like Subtract and
// Add, and only sub-code 1080 sets their errors apart.
struct OperatorInfo {
  std::string_view name;
  int sub_code;
};

// Indexed by Operator; the sub-codes are those xBase runtimes use for argument errors.
constexpr std::array<OperatorInfo, 19> kOperators = {{{"+", 1081},
                                                      {"-", 1082},
                                                      {"*", 1083},
                                                      {"/", 1084},
                                                      {"%", 1085},
                                                      {"**", 1088},
                                                      {"=", 1071},
                                                      {"==", 1070},
                                                      {"!=", 1072},
                                                      {"<", 1073},
                                                      {"<=", 1074},
                                                      {">", 1075},
                                                      {">=", 1076},
                                                      {"$", 1109},
                                                      {".AND.", 1078},
                                                      {".OR.", 1079},
                                                      {".NOT.", 1077},
                                                      {"-", 1080},
                                                      {"+", 1080}}};

// Zero divisors have codes of their own; 1084 and 1085 in the table are for operands of the wrong
// type.
constexpr int kDivideByZeroSubCode = 1340;
constexpr int kRemainderByZeroSubCode = 1341;

// Because this never returns, callers may end a branch with it and need no return value.
[[noreturn]] void mismatch(Runtime& rt, Operator op) {
  rt.fail(argument_error(operator_sub_code(op), std::string(operator_name(op))));
}

bool both_integers(const Value& a, const Value& b) { return a.is_integer() && b.is_integer(); }

// The builtin returns true when the sum does not fit 64 bits, and the addition is then redone in
// double. So 2 + 3 stays the integer 5, while 9223372036854775807 + 1 becomes a double of about
// 9.22e18.
Value add_numbers(const Value& a, const Value& b) {
  std::int64_t r = 0;
  if (both_integers(a, b) && !__builtin_add_overflow(a.integer(), b.integer(), &r)) return Value(r);
  return Value(a.number() + b.number());
}

Value subtract_numbers(const Value& a, const Value& b) {
  std::int64_t r = 0;
  if (both_integers(a, b) && !__builtin_sub_overflow(a.integer(), b.integer(), &r)) return Value(r);
  return Value(a.number() - b.number());
}

// 4294967296 * 4294967296 is 2 to the 64th, too large for an integer, so it comes out as a double.
Value multiply_numbers(const Value& a, const Value& b) {
  std::int64_t r = 0;
  if (both_integers(a, b) && !__builtin_mul_overflow(a.integer(), b.integer(), &r)) return Value(r);
  return Value(a.number() * b.number());
}

// Negative zero compares equal to 0.0 and counts as zero too.
bool is_zero(const Value& v) { return v.is_integer() ? v.integer() == 0 : v.number() == 0.0; }

// Exact when the integers divide evenly; the smallest integer divided by -1 overflows, so it goes through double.
Value divide_numbers(const Value& a, const Value& b) {
  // The divisor must already be known to be nonzero. 6 / 3 gives the integer 2; 7 / 2 leaves a
  // remainder and gives 3.5. The test for the smallest integer has to stand before the "%", which
  // is itself undefined for that pair.
  if (both_integers(a, b)) {
    const std::int64_t x = a.integer();
    const std::int64_t y = b.integer();
    if (!(x == std::numeric_limits<std::int64_t>::min() && y == -1) && x % y == 0) return Value(x / y);
  }
  return Value(a.number() / b.number());
}

Value remainder_numbers(const Value& a, const Value& b) {
  if (both_integers(a, b)) {
    const std::int64_t y = b.integer();
    // Any integer leaves 0 when divided by -1, and answering directly avoids the undefined
    // smallest integer % -1. Otherwise the sign follows the left side, as with fmod: -7 % 3 is -1.
    return y == -1 ? Value(0) : Value(a.integer() % y);
  }
  return Value(std::fmod(a.number(), b.number()));
}

// The xBase "-" on texts: the left side's trailing blanks move to the end of the result.
std::string subtract_texts(const std::string& left, const std::string& right) {
  // "AB  " - "CD" gives "ABCD  ": the length is always the sum of both lengths, which is what the
  // size check in subtract relies on.
  const std::string_view kept = trim_right(left);
  std::string out(kept);
  out += right;
  out.append(left.size() - kept.size(), ' ');
  return out;
}

Date shift_date(Date d, const Value& days) { return Date{d.day + days.integer()}; }

// Two integers are compared as integers because doubles lose precision past 2 to the 53rd:
// 9007199254740993 and 9007199254740992 would come out equal.
int three_way(const Value& a, const Value& b) {
  if (both_integers(a, b)) return a.integer() < b.integer() ? -1 : (a.integer() > b.integer() ? 1 : 0);
  const double x = a.number();
  const double y = b.number();
  return x < y ? -1 : (x > y ? 1 : 0);
}

// -1, 0 or 1 for values of one comparable kind; arrays, closures and nils only by equality.
int order(Runtime& rt, Operator op, const Value& a, const Value& b) {
  // Two nils pass this check but reach the default below, so NIL < NIL is an argument error; equal
  // settles nils before it calls here.
  if (a.kind() != b.kind()) mismatch(rt, op);
  switch (a.kind()) {
    case Kind::Number: return three_way(a, b);
    case Kind::Text: {
      // Whole texts are compared here, without the prefix rule of equal, so "ABC" = "AB" and "ABC"
      // > "AB" are both true.
      const int c = a.text().compare(b.text());
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case Kind::Date: return a.date() < b.date() ? -1 : (a.date() > b.date() ? 1 : 0);
    case Kind::Logical: return static_cast<int>(a.logical()) - static_cast<int>(b.logical());
    default: mismatch(rt, op);
  }
}

bool equal(Runtime& rt, Operator op, const Value& a, const Value& b) {
  // Nil may be compared with a value of any kind: NIL = 5 is false, not an error.
  if (a.is_nil() || b.is_nil()) return a.is_nil() && b.is_nil();
  if (a.kind() != b.kind()) mismatch(rt, op);
  switch (a.kind()) {
    case Kind::Text:
      if (op == Operator::ExactEqual) return a.text() == b.text();
      // "=" and "!=" look only at the length of the right side: "ABC" = "AB" is true, "AB" = "ABC"
      // is false, and an empty right side matches every text.
      return a.text().starts_with(b.text());
    case Kind::Array:
    case Kind::Closure: return a.identical(b);
    default: return order(rt, op, a, b) == 0;
  }
}

Value add(Runtime& rt, const Value& a, const Value& b) {
  if (a.is_number() && b.is_number()) return add_numbers(a, b);
  if (a.is_text() && b.is_text()) {
    // Checked before joining, so an oversized text is never built.
    if (a.text().size() + b.text().size() > kMaxTextLength) mismatch(rt, Operator::Add);
    return Value(a.text() + b.text());
  }
  if (a.is_date() && b.is_number()) return Value(shift_date(a.date(), b));
  if (a.is_number() && b.is_date()) return Value(shift_date(b.date(), a));
  mismatch(rt, Operator::Add);
}

Value subtract(Runtime& rt, const Value& a, const Value& b) {
  if (a.is_number() && b.is_number()) return subtract_numbers(a, b);
  if (a.is_text() && b.is_text()) {
    if (a.text().size() + b.text().size() > kMaxTextLength) mismatch(rt, Operator::Subtract);
    return Value(subtract_texts(a.text(), b.text()));
  }
  // A date less a number is a date, a date less a date is a count of days, and a number less a
  // date falls through to the mismatch.
  if (a.is_date() && b.is_number()) return Value(Date{a.date().day - b.integer()});
  if (a.is_date() && b.is_date()) return Value(a.date().day - b.date().day);
  mismatch(rt, Operator::Subtract);
}

Value numeric(Runtime& rt, Operator op, const Value& a, const Value& b) {
  // Types are checked before the divisor, so "a" / 0 reports 1084 rather than 1340.
  if (!a.is_number() || !b.is_number()) mismatch(rt, op);
  switch (op) {
    case Operator::Multiply: return multiply_numbers(a, b);
    case Operator::Divide:
      if (is_zero(b)) return rt.raise(zero_division(kDivideByZeroSubCode, "/"));
      return divide_numbers(a, b);
    case Operator::Remainder:
      if (is_zero(b)) return rt.raise(zero_division(kRemainderByZeroSubCode, "%"));
      return remainder_numbers(a, b);
    // Power is computed in double even for two integers.
    default: return Value(std::pow(a.number(), b.number()));
  }
}

}  // namespace

std::string_view operator_name(Operator op) { return kOperators[static_cast<std::size_t>(op)].name; }
int operator_sub_code(Operator op) { return kOperators[static_cast<std::size_t>(op)].sub_code; }

// Numbers are not converted: .NOT. 1 is an argument error with sub-code 1077.
bool logical_operand(Runtime& rt, Operator op, const Value& v) {
  if (!v.is_logical()) mismatch(rt, op);
  return v.logical();
}

Value apply_binary(Runtime& rt, Operator op, const Value& left, const Value& right) {
  switch (op) {
    case Operator::Add: return add(rt, left, right);
    case Operator::Subtract: return subtract(rt, left, right);
    case Operator::Multiply:
    case Operator::Divide:
    case Operator::Remainder:
    case Operator::Power: return numeric(rt, op, left, right);
    case Operator::Equal:
    case Operator::ExactEqual: return Value(equal(rt, op, left, right));
    case Operator::NotEqual: return Value(!equal(rt, op, left, right));
    case Operator::Less: return Value(order(rt, op, left, right) < 0);
    case Operator::LessEqual: return Value(order(rt, op, left, right) <= 0);
    case Operator::Greater: return Value(order(rt, op, left, right) > 0);
    case Operator::GreaterEqual: return Value(order(rt, op, left, right) >= 0);
    case Operator::Contains:
      if (!left.is_text() || !right.is_text()) mismatch(rt, op);
      // An empty left side is never contained, although find would report it at position 0.
      return Value(!left.text().empty() && right.text().find(left.text()) != std::string::npos);
    default: mismatch(rt, op);
  }
}

Value apply_unary(Runtime& rt, Operator op, const Value& operand) {
  switch (op) {
    case Operator::Not: return Value(!logical_operand(rt, op, operand));
    case Operator::Negate:
      if (!operand.is_number()) mismatch(rt, op);
      // The smallest integer has no positive counterpart in 64 bits, so it is negated as a double.
      if (operand.is_integer() && operand.integer() != std::numeric_limits<std::int64_t>::min())
        return Value(-operand.integer());
      return Value(-operand.number());
    case Operator::Plus:
      if (!operand.is_number()) mismatch(rt, op);
      return operand;
    default: mismatch(rt, op);
  }
}

}  // namespace qv::expr
