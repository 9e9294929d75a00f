// STRTRAN STUFF PADL PADR PADC
#include <algorithm>
#include <limits>

#include "builtin_library.hpp"
#include "limits.hpp"
#include "qv/display.hpp"
#include "qv/runtime.hpp"
#include "qv/text.hpp"

namespace qv::expr {

namespace {

constexpr Builtin kStrtran{"STRTRAN", 1126};
constexpr Builtin kStuff{"STUFF", 2027};
constexpr Builtin kPadl{"PADL", 2024};
constexpr Builtin kPadr{"PADR", 2025};
constexpr Builtin kPadc{"PADC", 2026};
constexpr std::int64_t kEveryOccurrence = std::numeric_limits<std::int64_t>::max();

// An optional text argument; nil stands for `fallback`.
std::string_view optional_text(Runtime& rt, const Builtin& fn, Args args, std::size_t pos, std::string_view fallback) {
  const Value& v = arg(args, pos);
  if (v.is_nil()) return fallback;
  if (!v.is_text()) builtin_argument_error(rt, fn);
  return v.text();
}

void append_within_limit(Runtime& rt, const Builtin& fn, std::string& out, std::string_view piece) {
  if (piece.size() > kMaxTextLength - out.size()) builtin_argument_error(rt, fn);
  out += piece;
}

// STRTRAN(text, search[, replace[, first[, count]]]): replaces occurrences `first` (1-based,
// default 1) onwards, `count` of them (default all); occurrences do not overlap.
Value strtran(Runtime& rt, Args args) {
  const std::string& s = text_argument(rt, kStrtran, args, 1);
  const std::string& search = text_argument(rt, kStrtran, args, 2);
  const std::string_view replace = optional_text(rt, kStrtran, args, 3, "");
  const std::int64_t first = std::max<std::int64_t>(count_argument(rt, kStrtran, args, 4, 1), 1);
  const std::int64_t count = count_argument(rt, kStrtran, args, 5, kEveryOccurrence);
  if (search.empty() || count <= 0) return Value(s);
  std::string out;
  std::size_t copied = 0;
  std::int64_t seen = 0;
  std::int64_t replaced = 0;
  for (std::size_t at = s.find(search); at != std::string::npos && replaced < count; at = s.find(search, at)) {
    at += search.size();
    if (++seen < first) continue;
    append_within_limit(rt, kStrtran, out, std::string_view(s).substr(copied, at - search.size() - copied));
    append_within_limit(rt, kStrtran, out, replace);
    copied = at;
    ++replaced;
  }
  append_within_limit(rt, kStrtran, out, std::string_view(s).substr(copied));
  return Value(std::move(out));
}

// STUFF(text, start, delete, insert): removes `delete` characters at `start` and puts `insert`
// there. A start before the text counts as 1, one past its end appends.
Value stuff(Runtime& rt, Args args) {
  const std::string& s = text_argument(rt, kStuff, args, 1);
  const std::int64_t size = static_cast<std::int64_t>(s.size());
  const std::int64_t start = std::clamp<std::int64_t>(number_argument(rt, kStuff, args, 2).integer(), 1, size + 1) - 1;
  const std::int64_t removed =
      std::clamp<std::int64_t>(number_argument(rt, kStuff, args, 3).integer(), 0, size - start);
  const std::string& insert = text_argument(rt, kStuff, args, 4);
  std::string out(s, 0, static_cast<std::size_t>(start));
  append_within_limit(rt, kStuff, out, insert);
  append_within_limit(rt, kStuff, out, std::string_view(s).substr(static_cast<std::size_t>(start + removed)));
  return Value(std::move(out));
}

// A number as its plain digits and a date as DTOC shows it; other kinds are refused.
std::string padded_text(Runtime& rt, const Builtin& fn, const Value& v) {
  if (v.is_text()) return v.text();
  if (v.is_number()) return number_plain(v);
  if (v.is_date()) return date_text(v.date());
  builtin_argument_error(rt, fn);
}

enum class Side { Left, Right, Centre };

// PADx(value, width[, fill]): the value as text, filled to width with the first character of
// `fill` (a blank by default), or cut to its first width characters.
template <Side Fill>
void add_pad_function(FunctionRegistry& registry, const Builtin& fn) {
  registry.add(fn.name, [&fn](Runtime& rt, Args args) {
    std::string s = padded_text(rt, fn, arg(args, 1));
    const std::int64_t width = number_argument(rt, fn, args, 2).integer();
    const std::string_view fill_text = optional_text(rt, fn, args, 3, " ");
    const char fill = fill_text.empty() ? ' ' : fill_text.front();
    if (width > static_cast<std::int64_t>(kMaxTextLength)) builtin_argument_error(rt, fn);
    const std::size_t w = width <= 0 ? 0 : static_cast<std::size_t>(width);
    if (s.size() >= w) return Value(s.substr(0, w));
    const std::size_t gap = w - s.size();
    const std::size_t before = Fill == Side::Left ? gap : (Fill == Side::Centre ? gap / 2 : 0);
    s.insert(0, before, fill);
    s.append(gap - before, fill);
    return Value(std::move(s));
  });
}

}  // namespace

void register_text_edit_builtins(FunctionRegistry& registry) {
  registry.add(kStrtran.name, strtran);
  registry.add(kStuff.name, stuff);
  add_pad_function<Side::Left>(registry, kPadl);
  add_pad_function<Side::Right>(registry, kPadr);
  add_pad_function<Side::Centre>(registry, kPadc);
}

}  // namespace qv::expr
