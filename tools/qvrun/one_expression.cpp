#include "one_expression.hpp"

#include <ostream>
#include <string>

#include "qv/display.hpp"
#include "qv/runtime.hpp"
#include "qv/script_scope.hpp"

namespace qv::qvrun {

namespace {
constexpr std::string_view kExpressionFrameName = "(expression)";
constexpr std::string_view kExpressionFileName = "-e";
}  // namespace

int show_expression(Runtime& rt, std::string_view text, std::ostream& out, std::ostream& err) {
  const FileScope file;
  FunctionScope scope(file);
  std::string error;
  const CompiledExpression expression = scope.compile(text, error);
  const FrameLayout layout = scope.finish();
  if (!expression) {
    err << "qvrun: -e: syntax error: " << error << '\n';
    return kNoExpression;
  }
  Value value;
  {
    // Compiled as a function's statement is, it runs in a frame as one does, and a traceback
    // names it.
    CallStack::Guard traced(rt.call_stack(), kExpressionFrameName);
    traced.at(kExpressionFileName, 1);
    ScriptFrame frame(rt, layout, {});
    value = rt.evaluator().run(expression);
  }
  std::string line;
  append_display_text(rt, line, value);
  line += '\n';
  out << line << std::flush;
  return 0;
}

}  // namespace qv::qvrun
