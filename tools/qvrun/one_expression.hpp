#pragma once
// qvrun -e: one expression, compiled as a script's expression is and shown as "?" shows it.

#include <iosfwd>
#include <string_view>

namespace qv {
class Runtime;
}

namespace qv::qvrun {

// A text that is no expression: its message on `err`.
inline constexpr int kNoExpression = 2;

// Shows the value on `out` and returns 0, or returns kNoExpression. A run-time error goes to the
// runtime's error handler.
int show_expression(Runtime& rt, std::string_view text, std::ostream& out, std::ostream& err);

}  // namespace qv::qvrun
