#pragma once
// The groups of the built-in function library and the argument checks they share.

#include <cstddef>
#include <cstdint>
#include <string>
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
void register_character_builtins(FunctionRegistry& registry);
void register_text_edit_builtins(FunctionRegistry& registry);
void register_transform_builtins(FunctionRegistry& registry);
void register_math_builtins(FunctionRegistry& registry);
void register_array_walk_builtins(FunctionRegistry& registry);
void register_date_builtins(FunctionRegistry& registry);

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

// The positions an array built-in works on: from the start argument at `start_pos` (1 when
// absent, and below 1 counts as 1) for the count argument after it (to the end when absent),
// cut at the array's end. A count below 1 leaves nothing.
struct ElementRange {
  std::size_t first = 1;
  std::size_t count = 0;
  std::size_t end() const { return first + count; }
};
ElementRange element_range(Runtime& rt, const Builtin& fn, Args args, std::size_t start_pos, std::size_t size);

// A number rounded half away from zero to `decimals` places (negative ones round to tens,
// hundreds, ...) and written with max(decimals, 0) of them: (2.675, 2) gives "2.68".
std::string decimal_text(const Value& n, std::int64_t decimals);

}  // namespace qv::expr
