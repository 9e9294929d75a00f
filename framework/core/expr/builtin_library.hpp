#pragma once
// The groups of the built-in function library and the argument checks they share.

#include <string_view>

#include "qv/function_registry.hpp"
#include "qv/value.hpp"

namespace qv {
class Runtime;
}

namespace qv::expr {

void register_text_builtins(FunctionRegistry& registry);
void register_number_builtins(FunctionRegistry& registry);
void register_array_builtins(FunctionRegistry& registry);
void register_general_builtins(FunctionRegistry& registry);

// A built-in's named argument error sub-code, reported with the function's name.
struct Builtin {
  std::string_view name;
  int sub_code;
};

// The argument at `pos` (1-based) of the wanted kind; anything else is an argument error.
const std::string& text_argument(Runtime& rt, const Builtin& fn, Args args, std::size_t pos);
const Value& number_argument(Runtime& rt, const Builtin& fn, Args args, std::size_t pos);
const ArrayRef& array_argument(Runtime& rt, const Builtin& fn, Args args, std::size_t pos);
// A count: a number at `pos`, or `fallback` when the argument is absent or nil.
std::int64_t count_argument(Runtime& rt, const Builtin& fn, Args args, std::size_t pos, std::int64_t fallback);
[[noreturn]] void builtin_argument_error(Runtime& rt, const Builtin& fn);

}  // namespace qv::expr
