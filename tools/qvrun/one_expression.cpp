#include "one_expression.hpp"

#include <ostream>
#include <string>

#include "qv/display.hpp"
#include "qv/runtime.hpp"
#include "qv/script_scope.hpp"

namespace qv::qvrun {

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
    // Compiled as a function's statement is, it runs in a frame as one does.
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
