#pragma once
// Walks an expression tree against a runtime's registries.

#include <optional>
#include <vector>

#include "ast.hpp"
#include "value_stack.hpp"
#include "qv/value.hpp"

namespace qv {
class Runtime;
class ScriptRoutine;
}

namespace qv::expr {

class Interpreter {
 public:
  explicit Interpreter(Runtime& rt) : rt_(rt) {}
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  Value eval(const ExpressionNode& n);
  // A condition's truth; nullopt when its value is not a logical.
  std::optional<bool> truth(const ExpressionNode& n);
  // Evaluates for the effect alone, as a statement does: an assignment's value is not copied out.
  void perform(const ExpressionNode& n);
  // Binds the parameters as named variables for the call and restores them afterwards.
  Value call_block(const BlockDefinition& block, Args args);
  // A lexical code block: its parameters in a frame of its own, `upvalues` the locals it captured.
  Value call_lexical_block(const BlockDefinition& block, const std::vector<Cell>& upvalues, Args args);

  // A literal or a bound name where it lies; nullptr for anything else (see Evaluator::peek).
  const Value* peek(const ExpressionNode& n) { return is_direct(n) ? &direct(n) : nullptr; }
  bool add_in_place(const ExpressionNode& target, const Value& step);
  // A literal or a name bound at load time: reading it runs nothing and changes nothing.
  static bool is_direct(const ExpressionNode& n) {
    switch (n.kind) {
      case NodeKind::Literal:
      case NodeKind::LocalSlot:
      case NodeKind::LocalCell:
      case NodeKind::Upvalue:
      case NodeKind::StaticCell: return true;
      default: return false;
    }
  }

  // Stores into a name of any kind (not an array element).
  void write_target(const ExpressionNode& target, Value v);

  using FrameState = FramePosition;
  // Enters a frame with the arguments in their places; hands back the frame to return to.
  FrameState enter_frame(const FrameLayout& layout, Args args, const std::vector<Cell>* upvalues);
  void leave_frame(const FrameState& caller);

 private:
  // Counts nested calls so runaway recursion becomes a run-time error, not a crash.
  class Depth {
   public:
    explicit Depth(Interpreter& in);
    ~Depth() { --in_.depth_; }
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;

   private:
    Interpreter& in_;
  };

  const Value& variable(const ExpressionNode& n);
  Value binary(const ExpressionNode& n);
  Value operate(expr::Operator op, const Value& left, const Value& right);
  // .AND. and .OR., the right side only when the left does not decide.
  bool logical(const ExpressionNode& n);
  // A literal's or a bound name's value where it lies.
  const Value& direct(const ExpressionNode& n) { return n.kind == NodeKind::Literal ? n.literal : bound(n); }
  Value call(const ExpressionNode& n);
  Value call_routine(const ScriptRoutine& routine, const ExpressionNode& n);
  Value conditional(const ExpressionNode& n);
  Value index(const ExpressionNode& n);
  Value assign(const ExpressionNode& n);
  bool assign_integer(const ExpressionNode& target, const ExpressionNode& value);
  Value array_list(const ExpressionNode& n);
  Value block(const ExpressionNode& n);
  VariableRegistry::Slot& slot(const ExpressionNode& n);
  // The storage of a name bound at load time (LocalSlot, LocalCell, Upvalue, StaticCell).
  Value& bound(const ExpressionNode& n) {
    if (n.kind == NodeKind::LocalSlot) return local_stack_[frame_.locals + n.index];
    return shared(n);
  }
  Value& shared(const ExpressionNode& n);
  // Reads or writes an assignment's target: a name of any kind, or an array element.
  Value read_target(const ExpressionNode& target);
  Value compound_assign(const ExpressionNode& n);
  // x op= y (`step` null: y is the node's right side) or x++ / x-- (`step` 1); the answer is the
  // new value or, for x++ and x--, the old one.
  Value update(const ExpressionNode& n, const Value* step, bool answer_old);
  // The position an index names in a container; a bound error unless it is an element.
  std::size_t element(const Value& container, const Value& at);
  // "x := x + y" or "x += y" on a text, grown where it is; false when the value is not a text
  // (or the tree does not allow it) and nothing was done.
  bool append_in_place(const ExpressionNode& target, const ExpressionNode& added);
  // Whether an assignment has the form "x := x + y" or "x += y" with a y that cannot change x;
  // worked out on first use.
  bool may_append(const ExpressionNode& n);
  Value post_assign(const ExpressionNode& n);

  Runtime& rt_;
  int depth_ = 0;
  ValueStack local_stack_;
  std::vector<Cell> cell_stack_;
  FrameState frame_;
};

}  // namespace qv::expr
