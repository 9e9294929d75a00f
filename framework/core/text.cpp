/*
 * Provides the text helpers behind name lookup and number conversion. lookup_key builds on trim
 * and upper to give one comparable form of a name, and text_matches applies a caller's rule
 * instead. Numbers become text through number_plain, padded by number_to_text, and come back
 * through text_to_number.
 */
#include "qv/text.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "qv/value.hpp"

namespace qv {

namespace {
bool is_leading_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
constexpr std::size_t kNumberWidth = 10;

// Longer text is returned whole: 42 becomes eight blanks and "42", while twelve digits stay
// twelve.
std::string pad_left(std::string digits, std::size_t width) {
  if (digits.size() < width) digits.insert(0, width - digits.size(), ' ');
  return digits;
}
}  // namespace

std::string_view trim_left(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && is_leading_space(s[i])) ++i;
  return s.substr(i);
}

// Removes blanks only, while trim_left also removes tabs and line breaks, so a trailing tab
// survives trim.
std::string_view trim_right(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

std::string_view trim(std::string_view s) { return trim_right(trim_left(s)); }

std::string remove_blanks(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != ' ') out.push_back(c);
  return out;
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upper_char(c);
  return out;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper_char(a[i]) != upper_char(b[i])) return false;
  return true;
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equals_ignoring_case(text.substr(0, prefix.size()), prefix);
}

std::string lookup_key(std::string_view s) { return upper(trim(s)); }

// Under the prefix rule, stored must begin with given, not the reverse, and an empty given matches
// every name.
bool text_matches(std::string_view stored, std::string_view given, NameRule rule) {
  if (rule.trimmed) {
    stored = trim(stored);
    given = trim(given);
  }
  if (rule.match == NameMatch::Prefix) {
    if (rule.ignore_case) return starts_with_ignoring_case(stored, given);
    return stored.starts_with(given);
  }
  return rule.ignore_case ? equals_ignoring_case(stored, given) : stored == given;
}

std::string number_plain(double n) {
  // The limit keeps the cast within the range of long long. Whole numbers below it print without a
  // fraction or exponent, so 5.0 gives "5".
  if (std::isfinite(n) && n == std::trunc(n) && std::fabs(n) < 1e18) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(n));
    return std::string(buf, r.ptr);
  }
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, n);
  return std::string(buf, r.ptr);
}

std::string number_plain(const Value& n) {
  if (n.is_integer()) return std::to_string(n.integer());
  return number_plain(n.number());
}

std::string number_to_text(double n) { return pad_left(number_plain(n), kNumberWidth); }

std::string number_to_text(const Value& n) { return pad_left(number_plain(n), kNumberWidth); }

// Reads the longest leading number and ignores the rest: " -12.5abc" gives -12.5, "12." gives 12,
// and text without digits gives 0.
Value text_to_number(std::string_view s) {
  s = trim_left(s);
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  const std::size_t digits_start = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  bool has_digits = i > digits_start;
  bool has_fraction = false;
  if (i < s.size() && s[i] == '.') {
    std::size_t j = i + 1;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
    if (j > i + 1) {
      has_fraction = true;
      has_digits = true;
    }
    i = j;
  }
  if (!has_digits) return Value(0);
  std::string number(s.substr(0, i));
  // from_chars does not accept a leading plus sign.
  if (number[0] == '+') number.erase(0, 1);
  if (!has_fraction) {
    long long v = 0;
    auto r = std::from_chars(number.data(), number.data() + number.size(), v);
    if (r.ec == std::errc()) return Value(v);
  }
  // Also reached when whole digits overflow long long, which then become a double.
  return Value(std::strtod(number.c_str(), nullptr));
}

}  // namespace qv
