// UPPER LOWER TRIM RTRIM LTRIM ALLTRIM SUBSTR LEFT RIGHT AT RAT SPACE REPLICATE
#include <algorithm>

#include "builtin_library.hpp"
#include "limits.hpp"
#include "qv/runtime.hpp"
#include "qv/text.hpp"

namespace qv::expr {

namespace {

// The sub code goes into the error record when an argument is refused. TRIM and RTRIM share 1100
// and LEFT and RIGHT share 1124, so only the name tells those apart.
constexpr Builtin kUpper{"UPPER", 1102};
constexpr Builtin kLower{"LOWER", 1103};
constexpr Builtin kTrim{"TRIM", 1100};
constexpr Builtin kRtrim{"RTRIM", 1100};
constexpr Builtin kLtrim{"LTRIM", 1101};
constexpr Builtin kAlltrim{"ALLTRIM", 2022};
constexpr Builtin kSubstr{"SUBSTR", 1110};
constexpr Builtin kLeft{"LEFT", 1124};
constexpr Builtin kRight{"RIGHT", 1124};
constexpr Builtin kAt{"AT", 1108};
constexpr Builtin kRat{"RAT", 2028};
constexpr Builtin kSpace{"SPACE", 1105};
constexpr Builtin kReplicate{"REPLICATE", 1106};

// A count clamped to [0, limit].
std::size_t clamp_count(std::int64_t n, std::size_t limit) {
  // The sign is tested before the cast, since -1 as a std::size_t would be huge and come back as
  // the limit.
  if (n <= 0) return 0;
  return std::min(static_cast<std::size_t>(n), limit);
}

// Refuses a length above kMaxTextLength instead of cutting it, while a negative one becomes 0.
std::size_t checked_length(Runtime& rt, const Builtin& fn, std::int64_t n) {
  if (n > static_cast<std::int64_t>(kMaxTextLength)) builtin_argument_error(rt, fn);
  return clamp_count(n, kMaxTextLength);
}

// Registers a one-argument function whose Transform is fixed at compile time. The lambda holds fn
// by reference, so fn must outlive the registry: pass the namespace-level constants, not a
// temporary.
template <auto Transform>
void add_text_function(FunctionRegistry& registry, const Builtin& fn) {
  registry.add(fn.name, [&fn](Runtime& rt, Args args) {
    // Transform may return a string or a view; the explicit std::string gives the Value its own
    // text either way.
    return Value(std::string(Transform(text_argument(rt, fn, args, 1))));
  });
}

std::string upper_text(std::string_view s) { return upper(s); }
std::string lower_text(std::string_view s) { return lower(s); }
std::string_view right_trimmed(std::string_view s) { return trim_right(s); }
std::string_view left_trimmed(std::string_view s) { return trim_left(s); }
std::string_view all_trimmed(std::string_view s) { return trim(s); }

// SUBSTR(text, start[, count]): a negative start counts from the end, 0 counts as 1.
Value substr(Runtime& rt, Args args) {
  const std::string& s = text_argument(rt, kSubstr, args, 1);
  std::int64_t start = number_argument(rt, kSubstr, args, 2).integer();
  const auto size = static_cast<std::int64_t>(s.size());
  // With "hello", -2 becomes offset 3 and gives "lo", while -9 is held at offset 0.
  if (start < 0) start = std::max<std::int64_t>(size + start, 0);
  else if (start > 0) --start;
  // Returns before the third argument is looked at, so a count of the wrong kind is not refused
  // here.
  if (start >= size) return Value("");
  const std::int64_t rest = size - start;
  // A missing count falls back to everything from start onwards.
  const std::int64_t count = count_argument(rt, kSubstr, args, 3, rest);
  if (count <= 0) return Value("");
  return Value(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(std::min(count, rest))));
}

Value left(Runtime& rt, Args args) {
  const std::string& s = text_argument(rt, kLeft, args, 1);
  // The clamp makes LEFT("hello", 9) the whole text and a negative count an empty one.
  return Value(s.substr(0, clamp_count(number_argument(rt, kLeft, args, 2).integer(), s.size())));
}

Value right(Runtime& rt, Args args) {
  const std::string& s = text_argument(rt, kRight, args, 1);
  const std::size_t n = clamp_count(number_argument(rt, kRight, args, 2).integer(), s.size());
  // n never exceeds the size, so the subtraction cannot wrap; RIGHT("hello", 2) copies from offset
  // 3.
  return Value(s.substr(s.size() - n));
}

// AT(needle, text): 1-based position of the first occurrence, 0 when absent or empty.
Value at(Runtime& rt, Args args) {
  const std::string& needle = text_argument(rt, kAt, args, 1);
  const std::string& haystack = text_argument(rt, kAt, args, 2);
  // Without this test find would match an empty needle at offset 0 and the answer would be 1.
  if (needle.empty()) return Value(0);
  const std::size_t pos = haystack.find(needle);
  return Value(pos == std::string::npos ? std::int64_t{0} : static_cast<std::int64_t>(pos) + 1);
}

// RAT(needle, text): the same for the last occurrence.
Value rat(Runtime& rt, Args args) {
  const std::string& needle = text_argument(rt, kRat, args, 1);
  const std::string& haystack = text_argument(rt, kRat, args, 2);
  // Here rfind would match an empty needle at the very end and give the size plus 1.
  if (needle.empty()) return Value(0);
  const std::size_t pos = haystack.rfind(needle);
  // RAT("l", "hello") finds offset 3 and returns 4, where AT returns 3.
  return Value(pos == std::string::npos ? std::int64_t{0} : static_cast<std::int64_t>(pos) + 1);
}

Value space(Runtime& rt, Args args) {
  return Value(std::string(checked_length(rt, kSpace, number_argument(rt, kSpace, args, 1).integer()), ' '));
}

Value replicate(Runtime& rt, Args args) {
  const std::string& s = text_argument(rt, kReplicate, args, 1);
  const std::int64_t times = number_argument(rt, kReplicate, args, 2).integer();
  // Leaving early on an empty text also keeps the division below from dividing by zero.
  if (times <= 0 || s.empty()) return Value("");
  // Dividing the limit avoids the product times * size, which could overflow and slip under it.
  if (static_cast<std::size_t>(times) > kMaxTextLength / s.size()) builtin_argument_error(rt, kReplicate);
  std::string out;
  out.reserve(s.size() * static_cast<std::size_t>(times));
  for (std::int64_t i = 0; i < times; ++i) out += s;
  return Value(std::move(out));
}

}  // namespace

void register_text_builtins(FunctionRegistry& registry) {
  add_text_function<upper_text>(registry, kUpper);
  add_text_function<lower_text>(registry, kLower);
  // TRIM and RTRIM do the same work but are registered apart, so an error names the one the script
  // called.
  add_text_function<right_trimmed>(registry, kTrim);
  add_text_function<right_trimmed>(registry, kRtrim);
  add_text_function<left_trimmed>(registry, kLtrim);
  add_text_function<all_trimmed>(registry, kAlltrim);
  registry.add(kSubstr.name, substr);
  registry.add(kLeft.name, left);
  registry.add(kRight.name, right);
  registry.add(kAt.name, at);
  registry.add(kRat.name, rat);
  registry.add(kSpace.name, space);
  registry.add(kReplicate.name, replicate);
}

}  // namespace qv::expr
