#pragma once
// A test runtime with the built-in library, a shorthand to show a result, and the rows of the
// built-in tables: a text and what it shows, or a call and the error it raises.

#include <ostream>
#include <string_view>

#include "qv/builtins.hpp"
#include "qv/display.hpp"
#include "test_runtime.hpp"

namespace qv::test {

struct ExprRuntime : TestRuntime {
  ExprRuntime() { register_builtin_functions(rt.functions()); }
  std::string shown(std::string_view text) { return display_text(rt.evaluate(text)); }
};

struct Case {
  std::string_view text;
  std::string_view shown;
};

inline void PrintTo(const Case& c, std::ostream* os) { *os << c.text; }

struct BadCall {
  std::string_view text;
  std::string_view message;
};

inline void PrintTo(const BadCall& c, std::ostream* os) { *os << c.text; }

}  // namespace qv::test
