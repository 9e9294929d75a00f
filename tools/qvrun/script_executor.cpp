#include "script_executor.hpp"

#include <new>

#include "qv/display.hpp"
#include "qv/error_record_value.hpp"
#include "qv/runtime.hpp"
#include "qv/scoped_bindings.hpp"
#include "qv/script_scope.hpp"
#include "qv/sequence.hpp"

namespace qv::script {

namespace {

// A condition that is not a logical value is an argument error, as for IIF.
constexpr int kConditionSubCode = 1066;
// A FOR counter, limit or step that is no number; an array for FOR EACH that is none.
constexpr int kForSubCode = 1086;
constexpr int kForEachSubCode = 1132;

enum class Flow { Next, Exit, Loop, Return };

const Value kOne(1);

// The counter plus the step; whole numbers stay whole while they fit.
Value advanced(const Value& counter, const Value& step) {
  std::int64_t sum = 0;
  if (counter.is_integer() && step.is_integer() && !__builtin_add_overflow(counter.integer(), step.integer(), &sum))
    return Value(sum);
  return Value(counter.number() + step.number());
}

class Executor {
 public:
  Executor(Runtime& rt, const ScriptProgram& program, CallStack::Guard& frame, ScopedBindings& privates)
      : rt_(rt), program_(program), frame_(frame), privates_(privates) {}

  Flow block(const Block& statements) {
    for (const Statement& s : statements) {
      const Flow flow = statement(s);
      if (flow != Flow::Next) return flow;
    }
    return Flow::Next;
  }

  Value result;

 private:
  Value run(const CompiledExpression& e) { return rt_.evaluator().run(e); }

  // A condition at its own line; anything but a logical is an argument error of `what`.
  bool condition(std::string_view file, int line, const CompiledExpression& e, const char* what) {
    frame_.at(file, line);
    const std::optional<bool> truth = rt_.evaluator().truth(e);
    if (!truth) rt_.fail(argument_error(kConditionSubCode, what));
    return *truth;
  }

  // An expression, the most common statement, runs here; the others have a function of their
  // own, so the common case does not pay for saving the registers they need.
  Flow statement(const Statement& s) {
    frame_.at(s.file, s.line);
    if (s.kind == StatementKind::Expression) {
      rt_.evaluator().perform(s.expression);
      return Flow::Next;
    }
    return control(s);
  }

  [[gnu::noinline]] Flow control(const Statement& s) {
    switch (s.kind) {
      case StatementKind::Expression: rt_.evaluator().perform(s.expression); return Flow::Next;
      case StatementKind::Print: print(s, true); return Flow::Next;
      case StatementKind::PrintSame: print(s, false); return Flow::Next;
      case StatementKind::If:
        for (const Branch& b : s.branches)
          if (!b.condition || condition(b.file, b.line, b.condition, b.what)) return block(b.body);
        return Flow::Next;
      case StatementKind::While: return loop_while(s);
      case StatementKind::For: return loop_for(s);
      case StatementKind::ForEach: return loop_for_each(s);
      case StatementKind::Switch: return switch_on(s);
      case StatementKind::Sequence: return sequence(s);
      case StatementKind::Private:
        for (const Memvar& m : s.memvars) privates_.bind(*m.slot, m.value ? run(m.value) : Value());
        return Flow::Next;
      case StatementKind::Public:
        for (const Memvar& m : s.memvars) {
          Value v = m.value ? run(m.value) : Value();
          if (m.value || !m.slot->defined) {
            // A new PUBLIC starts false, as in the dialects; one that exists keeps its value.
            m.slot->value = m.value ? std::move(v) : Value(false);
            m.slot->defined = true;
          }
        }
        return Flow::Next;
      case StatementKind::Exit: return Flow::Exit;
      case StatementKind::Loop: return Flow::Loop;
      case StatementKind::Return:
        if (s.expression) result = run(s.expression);
        return Flow::Return;
    }
    return Flow::Next;
  }

  // What a loop does after its body: Next to go round again, or the flow that leaves it.
  static std::optional<Flow> leaves(Flow body) {
    if (body == Flow::Exit) return Flow::Next;
    if (body == Flow::Return) return Flow::Return;
    return std::nullopt;
  }

  Flow loop_while(const Statement& s) {
    while (condition(s.file, s.line, s.expression, "DO WHILE"))
      if (const auto out = leaves(block(s.body))) return *out;
    return Flow::Next;
  }

  Value number(const CompiledExpression& e) {
    Value v = run(e);
    if (!v.is_number()) rt_.fail(argument_error(kForSubCode, "FOR"));
    return v;
  }

  Value step_of(const Statement& s) { return s.step ? number(s.step) : kOne; }

  // The limit and the step are read again each time round, as the dialects do.
  Flow loop_for(const Statement& s) {
    rt_.evaluator().assign(s.target, number(s.expression));
    for (;;) {
      frame_.at(s.file, s.line);
      if (!goes_on(s)) return Flow::Next;
      if (const auto out = leaves(block(s.body))) return *out;
      frame_.at(s.file, s.line);
      const Value* step = s.step ? rt_.evaluator().peek(s.step) : &kOne;
      if (!step || !rt_.evaluator().add_in_place(s.target, *step))
        rt_.evaluator().assign(s.target, advanced(number(s.target), step_of(s)));
    }
  }

  // Whether a FOR loop goes round again. Whole numbers that lie in a local or a literal are
  // compared where they are; anything else is evaluated and checked.
  bool goes_on(const Statement& s) {
    Evaluator& ev = rt_.evaluator();
    const Value* counter = ev.peek(s.target);
    const Value* limit = ev.peek(s.limit);
    const Value* step = s.step ? ev.peek(s.step) : &kOne;
    if (counter && limit && step && counter->is_integer() && limit->is_integer() && step->is_integer())
      return step->integer() >= 0 ? counter->integer() <= limit->integer() : counter->integer() >= limit->integer();
    const Value counter_value = number(s.target);
    const Value limit_value = number(s.limit);
    const Value step_value = step_of(s);
    return step_value.number() >= 0 ? counter_value.number() <= limit_value.number()
                                    : counter_value.number() >= limit_value.number();
  }

  // The array itself, not a copy: elements added while the loop runs are met too. A text goes
  // character by character.
  Flow loop_for_each(const Statement& s) {
    const Value values = run(s.expression);
    if (values.is_text()) {
      const std::string text = values.text();
      for (char c : text) {
        rt_.evaluator().assign(s.target, Value(std::string(1, c)));
        if (const auto out = leaves(block(s.body))) return *out;
      }
      return Flow::Next;
    }
    if (!values.is_array()) rt_.fail(argument_error(kForEachSubCode, "FOR EACH"));
    const ArrayRef array = values.array();
    for (std::size_t i = 1; i <= array->size(); ++i) {
      rt_.evaluator().assign(s.target, array->at(i));
      if (const auto out = leaves(block(s.body))) return *out;
    }
    return Flow::Next;
  }

  // The first CASE equal to the value and every arm after it, until EXIT (as the dialects that
  // have SWITCH do); OTHERWISE when no CASE is equal.
  Flow switch_on(const Statement& s) {
    const Value value = run(s.expression);
    std::size_t first = s.branches.size();
    for (std::size_t i = 0; i < s.branches.size() && first == s.branches.size(); ++i) {
      const Branch& b = s.branches[i];
      frame_.at(b.file, b.line);
      if (!b.condition || run(b.condition).identical(value)) first = i;
    }
    for (std::size_t i = first; i < s.branches.size(); ++i) {
      const Flow flow = block(s.branches[i].body);
      if (flow == Flow::Exit) return Flow::Next;
      if (flow != Flow::Next) return flow;
    }
    return Flow::Next;
  }

  Flow sequence(const Statement& s) {
    Value recovered;
    try {
      SequenceGuard running(rt_.sequences(), s.recovers);
      return block(s.body);
    } catch (const SequenceBreak& b) {
      recovered = b.value;
    } catch (const RecoveredError& e) {
      // Only a sequence that recovers takes an error; one without RECOVER lets it go outward.
      if (!s.recovers) throw;
      recovered = error_record_value(e.record);
    }
    if (!s.recovers) return Flow::Next;
    if (s.target) rt_.evaluator().assign(s.target, std::move(recovered));
    return block(s.recovery);
  }

  void print(const Statement& s, bool line_end) {
    std::string line;
    for (std::size_t i = 0; i < s.values.size(); ++i) {
      if (i > 0) line += ' ';
      append_display_text(rt_, line, run(s.values[i]));
    }
    if (line_end) line += '\n';
    program_.out->write(line.data(), static_cast<std::streamsize>(line.size()));
    // Each piece is out at once: another process may be waiting for it.
    program_.out->flush();
  }

  Runtime& rt_;
  const ScriptProgram& program_;
  CallStack::Guard& frame_;
  ScopedBindings& privates_;
};

}  // namespace

Value call_script_function(Runtime& rt, const ScriptProgram& program, const ScriptFunction& fn, Args args) {
  ScriptFrame locals(rt, fn.layout, args);
  return run_script_body(rt, program, fn);
}

Value run_script_body(Runtime& rt, const ScriptProgram& program, const ScriptFunction& fn) {
  CallStack::Guard frame(rt.call_stack(), fn.frame_name);
  frame.at(fn.file, fn.line);
  ScopedBindings privates;
  Executor run(rt, program, frame, privates);
  // Caught while this function's frame still stands, so the handler shows the failing line.
  try {
    run.block(fn.body);
  } catch (const std::bad_alloc&) {
    rt.fail_out_of_memory(fn.frame_name);
  }
  return std::move(run.result);
}

}  // namespace qv::script
