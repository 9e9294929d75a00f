#pragma once
// Text rules shared by every lookup, trace screen and record of the runtime.

#include <string>
#include <string_view>

namespace qv {

class Value;

// Leading blanks, tabs, carriage returns and line feeds.
std::string_view trim_left(std::string_view s);
// Trailing blanks only.
std::string_view trim_right(std::string_view s);
// trim_left then trim_right: the runtime's "trimmed" form.
std::string_view trim(std::string_view s);
// Every blank, wherever it stands (switch values are tested this way).
std::string remove_blanks(std::string_view s);

// Upper-cases a to z only; other bytes are left alone.
std::string upper(std::string_view s);
std::string lower(std::string_view s);
inline constexpr char upper_char(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool equals_ignoring_case(std::string_view a, std::string_view b);
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix);

// Trimmed and upper-cased: the key that case- and blank-insensitive lookups compare.
std::string lookup_key(std::string_view s);

// How a lookup compares a stored name with a given one; each lookup names its rule.
enum class NameMatch { Exact, Prefix };
struct NameRule {
  NameMatch match = NameMatch::Exact;
  bool trimmed = false;
  bool ignore_case = true;
};
// The stored name begins with the given one (an empty given name matches anything).
inline constexpr NameRule kPrefixRule{NameMatch::Prefix, false, true};
inline constexpr NameRule kPrefixTrimmedRule{NameMatch::Prefix, true, true};
inline constexpr NameRule kPrefixCaseSensitiveRule{NameMatch::Prefix, false, false};
// Equal after trimming and upper-casing both sides (equal lookup keys).
inline constexpr NameRule kExactTrimmedRule{NameMatch::Exact, true, true};
bool text_matches(std::string_view stored, std::string_view given, NameRule rule);

// A number right-aligned in a field of 10 characters, wider only when it needs more.
std::string number_to_text(double n);
std::string number_to_text(const Value& n);
// Integral numbers as their digits, others in their shortest form that reads back the same.
std::string number_plain(const Value& n);
std::string number_plain(double n);

// The number at the start of the text (after leading blanks), 0 when there is none.
Value text_to_number(std::string_view s);

}  // namespace qv
