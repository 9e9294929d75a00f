// Small text helpers for the command language (ASCII, case-insensitive).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace winmm {

// Independent of the locale; bytes outside A to Z pass unchanged, so UTF-8 sequences stay intact.
inline char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string to_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lower_ascii(c);
  return out;
}

inline bool equals_no_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower_ascii(a[i]) != lower_ascii(b[i])) return false;
  return true;
}

// Decimal integer with optional sign; the whole text must be digits.
inline std::optional<std::int64_t> parse_integer(std::string_view text) {
  // Tested before each multiplication, so value * 10 plus a digit cannot overflow. The largest
  // magnitude accepted is 9223372036854775799, slightly below INT64_MAX; INT64_MIN is refused as
  // well.
  constexpr std::int64_t kLimit = INT64_MAX / 10 - 1;
  bool negative = false;
  std::size_t i = 0;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    i = 1;
  }
  // Catches both empty text and a lone sign, which the loop would otherwise turn into 0.
  if (i == text.size()) return std::nullopt;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9' || value > kLimit) return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

}  // namespace winmm
