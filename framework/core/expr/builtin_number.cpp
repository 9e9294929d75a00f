// STR STRZERO VAL INT ABS ROUND
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "builtin_library.hpp"
#include "qv/runtime.hpp"
#include "qv/text.hpp"

namespace qv::expr {

namespace {

constexpr Builtin kStr{"STR", 1099};
constexpr Builtin kStrzero{"STRZERO", 2033};
constexpr Builtin kVal{"VAL", 1098};
constexpr Builtin kInt{"INT", 1090};
constexpr Builtin kAbs{"ABS", 1089};
constexpr Builtin kRound{"ROUND", 1094};
constexpr std::int64_t kMaxStrWidth = 255;
// Longer than any double written out in full (about 330 characters for the smallest ones), so
// rounding at more places than this leaves every number as it is.
constexpr std::int64_t kMaxDecimalPlaces = 512;

// A number's decimal digits with the count of them before the point; never empty before it.
struct Digits {
  bool negative = false;
  std::string digits;
  std::int64_t whole = 0;
};

// Integers give their exact digits; other numbers the shortest decimal that reads back the same,
// so 2.675 rounds as written rather than as the binary value just below it.
Digits digits_of(const Value& n) {
  Digits d;
  if (n.is_integer()) {
    const std::int64_t i = n.integer();
    d.negative = i < 0;
    const std::uint64_t magnitude = d.negative ? 0 - static_cast<std::uint64_t>(i) : static_cast<std::uint64_t>(i);
    d.digits = std::to_string(magnitude);
    d.whole = static_cast<std::int64_t>(d.digits.size());
    return d;
  }
  char buf[kMaxDecimalPlaces];
  d.negative = std::signbit(n.number());
  const auto written = std::to_chars(buf, buf + sizeof buf, std::fabs(n.number()), std::chars_format::fixed);
  const std::string_view fixed(buf, static_cast<std::size_t>(written.ptr - buf));
  const std::size_t point = fixed.find('.');
  d.digits = std::string(fixed.substr(0, point));
  d.whole = static_cast<std::int64_t>(d.digits.size());
  if (point != std::string_view::npos) d.digits += fixed.substr(point + 1);
  return d;
}

// Drops the digits past `decimals` places, adding one to the last kept when the first dropped is 5 or more.
void round_half_away(Digits& d, std::int64_t decimals) {
  const std::int64_t keep = d.whole + decimals;
  if (keep >= static_cast<std::int64_t>(d.digits.size())) return;
  const bool up = keep >= 0 && d.digits[static_cast<std::size_t>(keep)] >= '5';
  d.digits.resize(static_cast<std::size_t>(std::max<std::int64_t>(keep, 0)));
  if (!up) return;
  std::size_t i = d.digits.size();
  while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
  if (i > 0) {
    ++d.digits[i - 1];
  } else {
    d.digits.insert(0, 1, '1');
    ++d.whole;
  }
}

std::string written_out(const Digits& d, std::int64_t decimals) {
  const auto digit_at = [&d](std::int64_t i) {
    return i >= 0 && i < static_cast<std::int64_t>(d.digits.size()) ? d.digits[static_cast<std::size_t>(i)] : '0';
  };
  std::string whole;
  for (std::int64_t i = 0; i < d.whole; ++i) whole += digit_at(i);
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
  std::string fraction;
  for (std::int64_t i = 0; i < decimals; ++i) fraction += digit_at(d.whole + i);
  const bool zero = whole == "0" && fraction.find_first_not_of('0') == std::string::npos;
  std::string out = d.negative && !zero ? "-" : "";
  out += whole;
  if (!fraction.empty()) out += '.' + fraction;
  return out;
}

// Reads what decimal_text wrote, whatever the C library's locale says a decimal point is.
Value number_from_text(std::string_view s) {
  const char* end = s.data() + s.size();
  if (s.find('.') == std::string_view::npos) {
    std::int64_t i = 0;
    if (std::from_chars(s.data(), end, i).ec == std::errc()) return Value(i);
  }
  double d = 0;
  std::from_chars(s.data(), end, d);
  return Value(d);
}

// The STR form: right-aligned in 10 by default, else rounded into width with the given decimals;
// a number that does not fit is width asterisks.
std::string str_text(Runtime& rt, const Builtin& fn, Args args) {
  const Value& n = number_argument(rt, fn, args, 1);
  const std::int64_t width = count_argument(rt, fn, args, 2, 0);
  if (width <= 0) return number_to_text(n);
  if (width > kMaxStrWidth) builtin_argument_error(rt, fn);
  const std::int64_t decimals = std::clamp<std::int64_t>(count_argument(rt, fn, args, 3, 0), 0, width);
  std::string digits = decimal_text(n, decimals);
  const auto w = static_cast<std::size_t>(width);
  if (digits.size() > w) return std::string(w, '*');
  digits.insert(0, w - digits.size(), ' ');
  return digits;
}

Value str(Runtime& rt, Args args) { return Value(str_text(rt, kStr, args)); }

// STR with the leading blanks as zeros, and the minus sign, if any, in front of them.
Value strzero(Runtime& rt, Args args) {
  std::string s = str_text(rt, kStrzero, args);
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos || first == 0) return Value(std::move(s));
  if (s[first] == '-') return Value("-" + std::string(first, '0') + s.substr(first + 1));
  std::fill_n(s.begin(), first, '0');
  return Value(std::move(s));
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

// ROUND(n, decimals): half away from zero; negative decimals round to tens, hundreds and so on.
Value round(Runtime& rt, Args args) {
  const Value& n = number_argument(rt, kRound, args, 1);
  const std::int64_t decimals = number_argument(rt, kRound, args, 2).integer();
  if (!std::isfinite(n.number()) || (n.is_integer() && decimals >= 0)) return n;
  return number_from_text(decimal_text(n, std::clamp(decimals, -kMaxDecimalPlaces, kMaxDecimalPlaces)));
}

}  // namespace

std::string decimal_text(const Value& n, std::int64_t decimals) {
  if (!std::isfinite(n.number())) return number_plain(n);
  Digits d = digits_of(n);
  round_half_away(d, decimals);
  return written_out(d, decimals);
}

void register_number_builtins(FunctionRegistry& registry) {
  registry.add(kStr.name, str);
  registry.add(kStrzero.name, strzero);
  registry.add(kVal.name, val);
  registry.add(kInt.name, integer_part);
  registry.add(kAbs.name, absolute);
  registry.add(kRound.name, round);
}

}  // namespace qv::expr
