// TRANSFORM(value, picture): a value as text, shaped by a picture.
//
// A picture is an optional function part, "@" and letters up to the first blank, then a template.
//   @!  upper-cases a text            @Z  shows a zero number as blanks
//   @E  swaps a number's decimal point and commas (1.234,50)
//   @R  inserts a text template's other characters instead of letting them stand over the text's own
// Number templates: 9 and # are digit places, "." is the decimal point and "," a comma shown only
// between digits; other characters stand as written. The number is rounded half away from zero to
// the template's decimals, and a minus sign takes the place just before its first digit. A number
// that does not fit shows * in every digit and comma place.
// Text templates: each A N X 9 # L Y ! takes the text's next character (! upper-cases it), a blank
// once the text has run out; other characters stand in place of the text's character there (with
// @R they are inserted instead).
// Without a template a number is shown as STR shows it, a date as DTOC, a logical as T or F and a
// text as it is. A logical's template beginning with Y shows Y or N; dates ignore the template.
#include <algorithm>
#include <cmath>
#include <string>

#include "builtin_library.hpp"
#include "qv/display.hpp"
#include "qv/runtime.hpp"
#include "qv/text.hpp"

namespace qv::expr {

namespace {

constexpr Builtin kTransform{"TRANSFORM", 1122};
constexpr char kFunctionMark = '@';
constexpr std::string_view kTextPlaces = "ANX9#LY!";
constexpr char kOverflow = '*';

struct Picture {
  bool upper = false;
  bool zero_as_blanks = false;
  bool european = false;
  bool insert_literals = false;
  std::string_view layout;
};

Picture parse_picture(std::string_view p) {
  Picture pic;
  if (!p.starts_with(kFunctionMark)) {
    pic.layout = p;
    return pic;
  }
  const std::size_t blank = p.find(' ');
  const std::string_view functions = p.substr(1, blank == std::string_view::npos ? blank : blank - 1);
  if (blank != std::string_view::npos) pic.layout = p.substr(blank + 1);
  for (const char c : functions) {
    switch (upper_char(c)) {
      case '!': pic.upper = true; break;
      case 'Z': pic.zero_as_blanks = true; break;
      case 'E': pic.european = true; break;
      case 'R': pic.insert_literals = true; break;
      default: break;  // functions for input fields mean nothing to a shown value
    }
  }
  return pic;
}

constexpr bool digit_place(char c) { return c == '9' || c == '#'; }

std::size_t digit_places(std::string_view layout) {
  return static_cast<std::size_t>(std::count_if(layout.begin(), layout.end(), digit_place));
}

std::string overflowed(std::string_view layout) {
  std::string out(layout);
  for (char& c : out)
    if (digit_place(c) || c == ',') c = kOverflow;
  return out;
}

// The number's digits placed into the template's digit places, whole part from the right.
std::string laid_out_number(const Value& n, std::string_view layout) {
  if (!std::isfinite(n.number())) return overflowed(layout);
  const std::size_t point = std::min(layout.find('.'), layout.size());
  const std::string_view left = layout.substr(0, point);
  const std::string_view right = layout.substr(std::min(point + 1, layout.size()));
  std::string digits = decimal_text(n, static_cast<std::int64_t>(digit_places(right)));
  const bool negative = digits.front() == '-';
  if (negative) digits.erase(0, 1);
  const std::size_t digits_point = std::min(digits.find('.'), digits.size());
  std::string whole = digits.substr(0, digits_point);
  const std::string fraction = digits.substr(std::min(digits_point + 1, digits.size()));
  const std::size_t places = digit_places(left);
  if (whole == "0" && places < 1 + (negative ? 1u : 0u)) whole.clear();  // ".50" where "0.50" has no room
  if (whole.size() + (negative ? 1 : 0) > places) return overflowed(layout);

  std::string out(layout);
  std::size_t next_fraction = 0;
  for (std::size_t i = point + 1; i < out.size(); ++i)
    if (digit_place(out[i])) out[i] = fraction[next_fraction++];
  std::size_t unplaced = whole.size();
  bool sign_pending = negative;
  for (std::size_t i = left.size(); i-- > 0;) {
    char& c = out[i];
    if (!digit_place(c) && c != ',') continue;
    if (unplaced > 0 && digit_place(c)) {
      c = whole[--unplaced];
    } else if (unplaced > 0) {
      continue;  // a comma between digits
    } else if (sign_pending) {
      c = '-';
      sign_pending = false;
    } else {
      c = ' ';
    }
  }
  return out;
}

std::string transformed_number(const Value& n, const Picture& pic) {
  std::string out = pic.layout.empty() ? number_to_text(n) : laid_out_number(n, pic.layout);
  if (pic.zero_as_blanks && n.number() == 0.0) return std::string(out.size(), ' ');
  if (pic.european) {
    for (char& c : out) c = c == '.' ? ',' : (c == ',' ? '.' : c);
  }
  return out;
}

std::string transformed_text(std::string_view text, const Picture& pic) {
  const std::string s = pic.upper ? upper(text) : std::string(text);
  if (pic.layout.empty()) return s;
  std::string out;
  out.reserve(pic.layout.size());
  std::size_t next = 0;
  for (const char c : pic.layout) {
    if (kTextPlaces.find(upper_char(c)) != std::string_view::npos) {
      const char taken = next < s.size() ? s[next] : ' ';
      ++next;
      out += c == '!' ? upper_char(taken) : taken;
    } else {
      out += c;
      if (!pic.insert_literals) ++next;
    }
  }
  return out;
}

std::string transformed_logical(bool b, const Picture& pic) {
  if (!pic.layout.empty() && upper_char(pic.layout.front()) == 'Y') return b ? "Y" : "N";
  return b ? "T" : "F";
}

Value transform(Runtime& rt, Args args) {
  const Value& v = arg(args, 1);
  const Picture pic = parse_picture(text_argument(rt, kTransform, args, 2));
  switch (v.kind()) {
    case Kind::Number: return Value(transformed_number(v, pic));
    case Kind::Text: return Value(transformed_text(v.text(), pic));
    case Kind::Date: return Value(date_text(v.date()));
    case Kind::Logical: return Value(transformed_logical(v.logical(), pic));
    default: builtin_argument_error(rt, kTransform);
  }
}

}  // namespace

void register_transform_builtins(FunctionRegistry& registry) { registry.add(kTransform.name, transform); }

}  // namespace qv::expr
