#include "script_executor.hpp"

#include <new>

#include "qv/display.hpp"
#include "qv/runtime.hpp"
#include "qv/scoped_bindings.hpp"

namespace qv::script {

namespace {

// A condition that is not a logical value is an argument error, as for IIF.
constexpr int kConditionSubCode = 1066;

enum class Flow { Next, Exit, Loop, Return };

class Executor {
 public:
  Executor(Runtime& rt, const ScriptProgram& program, CallStack::Guard& frame)
      : rt_(rt), program_(program), frame_(frame) {}

  Flow block(const Block& statements) {
    for (const Statement& s : statements) {
      const Flow flow = statement(s);
      if (flow != Flow::Next) return flow;
    }
    return Flow::Next;
  }

  Value result;

 private:
  bool condition(int line, const CompiledExpression& e, const char* what) {
    frame_.line(line);
    const Value v = rt_.evaluator().run(e);
    if (!v.is_logical()) rt_.fail(argument_error(kConditionSubCode, what));
    return v.logical();
  }

  Flow statement(const Statement& s) {
    frame_.line(s.line);
    switch (s.kind) {
      case StatementKind::Expression: rt_.evaluator().run(s.expression); return Flow::Next;
      case StatementKind::Print: print(s); return Flow::Next;
      case StatementKind::If:
        for (const Branch& b : s.branches)
          if (!b.condition || condition(b.line, b.condition, b.line == s.line ? "IF" : "ELSEIF")) return block(b.body);
        return Flow::Next;
      case StatementKind::While:
        while (condition(s.line, s.expression, "DO WHILE")) {
          const Flow flow = block(s.body);
          if (flow == Flow::Exit) break;
          if (flow == Flow::Return) return flow;
        }
        return Flow::Next;
      case StatementKind::Exit: return Flow::Exit;
      case StatementKind::Loop: return Flow::Loop;
      case StatementKind::Return:
        if (s.expression) result = rt_.evaluator().run(s.expression);
        return Flow::Return;
    }
    return Flow::Next;
  }

  void print(const Statement& s) {
    std::string line;
    for (std::size_t i = 0; i < s.values.size(); ++i) {
      if (i > 0) line += ' ';
      append_display_text(rt_, line, rt_.evaluator().run(s.values[i]));
    }
    line += '\n';
    program_.out->write(line.data(), static_cast<std::streamsize>(line.size()));
    // Each line is out at once: another process may be waiting for it.
    program_.out->flush();
  }

  Runtime& rt_;
  const ScriptProgram& program_;
  CallStack::Guard& frame_;
};

}  // namespace

Value call_script_function(Runtime& rt, const ScriptProgram& program, const ScriptFunction& fn, Args args) {
  CallStack::Guard frame(rt.call_stack(), fn.frame_name);
  frame.line(fn.line);
  ScopedBindings bindings;
  bindings.reserve(fn.slots.size());
  for (std::size_t i = 0; i < fn.slots.size(); ++i) bindings.bind(*fn.slots[i], arg(args, i + 1));
  Executor run(rt, program, frame);
  // Caught while this function's frame still stands, so the handler shows the failing line.
  try {
    run.block(fn.body);
  } catch (const std::bad_alloc&) {
    rt.fail_out_of_memory(fn.frame_name);
  }
  return std::move(run.result);
}

}  // namespace qv::script
