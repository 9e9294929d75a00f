/*
 * Fills the function registry from each group of builtins and supplies the argument checks those
 * groups share. A builtin fetches its arguments by position through the checkers, which hand back
 * the typed value or end in builtin_argument_error with the function's own name and sub code.
 */
#include "qv/builtins.hpp"

#include <algorithm>

#include "builtin_library.hpp"
#include "qv/error_record.hpp"
#include "qv/runtime.hpp"

namespace qv {

void register_builtin_functions(FunctionRegistry& registry) {
  expr::register_text_builtins(registry);
  expr::register_number_builtins(registry);
  expr::register_array_builtins(registry);
  expr::register_general_builtins(registry);
  expr::register_character_builtins(registry);
  expr::register_text_edit_builtins(registry);
  expr::register_transform_builtins(registry);
  expr::register_math_builtins(registry);
  expr::register_array_walk_builtins(registry);
  expr::register_date_builtins(registry);
}

namespace expr {

// Must not return: the checkers below read the value straight after calling it for a wrong kind.
void builtin_argument_error(Runtime& rt, const Builtin& fn) {
  rt.fail(argument_error(fn.sub_code, std::string(fn.name)));
}

// The reference points into the argument, so it must not be kept beyond the call.
const std::string& text_argument(Runtime& rt, const Builtin& fn, Args args, std::size_t pos) {
  const Value& v = arg(args, pos);
  if (!v.is_text()) builtin_argument_error(rt, fn);
  return v.text();
}

const Value& number_argument(Runtime& rt, const Builtin& fn, Args args, std::size_t pos) {
  const Value& v = arg(args, pos);
  if (!v.is_number()) builtin_argument_error(rt, fn);
  return v;
}

const ArrayRef& array_argument(Runtime& rt, const Builtin& fn, Args args, std::size_t pos) {
  const Value& v = arg(args, pos);
  if (!v.is_array()) builtin_argument_error(rt, fn);
  return v.array();
}

// Only nil selects the fallback; any other non-number is refused.
std::int64_t count_argument(Runtime& rt, const Builtin& fn, Args args, std::size_t pos, std::int64_t fallback) {
  const Value& v = arg(args, pos);
  if (v.is_nil()) return fallback;
  if (!v.is_number()) builtin_argument_error(rt, fn);
  return v.integer();
}

// For size 5, start 4 and count 9, rest is 2 and so is the count taken. A start of 7 is returned
// unchanged with a count of 0, so check the count before indexing.
ElementRange element_range(Runtime& rt, const Builtin& fn, Args args, std::size_t start_pos, std::size_t size) {
  const std::int64_t start = std::max<std::int64_t>(count_argument(rt, fn, args, start_pos, 1), 1);
  const auto rest = static_cast<std::int64_t>(size) - start + 1;
  const std::int64_t count = count_argument(rt, fn, args, start_pos + 1, rest);
  // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
  const std::int64_t taken = std::clamp<std::int64_t>(count, 0, std::max<std::int64_t>(rest, 0));
  return {static_cast<std::size_t>(start), static_cast<std::size_t>(taken)};
}

}  // namespace expr
}  // namespace qv
