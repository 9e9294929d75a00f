#pragma once
// A test runtime with the built-in library, and a shorthand to show a result.

#include "qv/builtins.hpp"
#include "qv/display.hpp"
#include "test_runtime.hpp"

namespace qv::test {

struct ExprRuntime : TestRuntime {
  ExprRuntime() { register_builtin_functions(rt.functions()); }
  std::string shown(std::string_view text) { return display_text(rt.evaluate(text)); }
};

}  // namespace qv::test
