#include "qv/builtins.hpp"

#include "builtin_library.hpp"
#include "qv/error_record.hpp"
#include "qv/runtime.hpp"

namespace qv {

void register_builtin_functions(FunctionRegistry& registry) {
  expr::register_text_builtins(registry);
  expr::register_number_builtins(registry);
  expr::register_array_builtins(registry);
  expr::register_general_builtins(registry);
}

namespace expr {

void builtin_argument_error(Runtime& rt, const Builtin& fn) {
  rt.fail(argument_error(fn.sub_code, std::string(fn.name)));
}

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

std::int64_t count_argument(Runtime& rt, const Builtin& fn, Args args, std::size_t pos, std::int64_t fallback) {
  const Value& v = arg(args, pos);
  if (v.is_nil()) return fallback;
  if (!v.is_number()) builtin_argument_error(rt, fn);
  return v.integer();
}

}  // namespace expr
}  // namespace qv
