#include "interpreter.hpp"

#include <new>

#include "argument_buffer.hpp"
#include "qv/error_record.hpp"
#include "qv/runtime.hpp"
#include "qv/scoped_bindings.hpp"

namespace qv::expr {

namespace {
// Deep enough for ordinary recursion, shallow enough to stay well inside an 8 MB stack
// even with sanitizers and script frames in between.
constexpr int kMaxCallDepth = 400;
constexpr int kConditionSubCode = 1066;
const char* const kArrayAccess = "array access";
}  // namespace

Interpreter::Depth::Depth(Interpreter& in) : in_(in) {
  if (++in_.depth_ > kMaxCallDepth) {
    --in_.depth_;
    in_.rt_.fail(bound_error("call depth"));
  }
}

Value Interpreter::eval(const ExpressionNode& n) {
  switch (n.kind) {
    case NodeKind::Literal: return n.literal;
    case NodeKind::Variable: return variable(n);
    case NodeKind::Call: return call(n);
    case NodeKind::Iif: return conditional(n);
    case NodeKind::Index: return index(n);
    case NodeKind::Assign: return assign(n);
    case NodeKind::ArrayList: return array_list(n);
    case NodeKind::Block: return block(n);
    case NodeKind::Unary: return apply_unary(rt_, n.op, eval(*n.children[0]));
    case NodeKind::Binary: {
      Value left = eval(*n.children[0]);
      return apply_binary(rt_, n.op, left, eval(*n.children[1]));
    }
    case NodeKind::And:
      if (!logical_operand(rt_, Operator::And, eval(*n.children[0]))) return Value(false);
      return Value(logical_operand(rt_, Operator::And, eval(*n.children[1])));
    case NodeKind::Or:
      if (logical_operand(rt_, Operator::Or, eval(*n.children[0]))) return Value(true);
      return Value(logical_operand(rt_, Operator::Or, eval(*n.children[1])));
  }
  return Value();
}

VariableRegistry::Slot& Interpreter::slot(const ExpressionNode& n) {
  if (!n.slot) n.slot = &rt_.variables().slot(n.name);
  return *n.slot;
}

const Value& Interpreter::variable(const ExpressionNode& n) {
  VariableRegistry::Slot& s = slot(n);
  if (!s.defined) rt_.fail(undefined_variable(n.name));
  return s.value;
}

Value Interpreter::call(const ExpressionNode& n) {
  // Looked up until found, so a function registered after parsing is still reached.
  if (!n.function) {
    n.function = rt_.functions().find(n.name);
    if (!n.function) rt_.fail(undefined_function(n.name));
  }
  ArgumentBuffer args(n.children.size());
  for (std::size_t i = 0; i < n.children.size(); ++i) args[i] = eval(*n.children[i]);
  Depth depth(*this);
  // Caught here, with the caller's frames still standing, so the handler can say where.
  try {
    return n.function->function(rt_, args.args());
  } catch (const std::bad_alloc&) {
    rt_.fail_out_of_memory(n.function->name);
  }
}

Value Interpreter::conditional(const ExpressionNode& n) {
  const Value condition = eval(*n.children[0]);
  if (!condition.is_logical()) rt_.fail(argument_error(kConditionSubCode, n.name));
  return eval(*n.children[condition.logical() ? 1 : 2]);
}

Value Interpreter::index(const ExpressionNode& n) {
  const Value container = eval(*n.children[0]);
  const Value at = eval(*n.children[1]);
  if (!container.is_array() || !at.is_number() || !container.array()->has(at.integer()))
    rt_.fail(bound_error(kArrayAccess));
  return container.array()->at(static_cast<std::size_t>(at.integer()));
}

Value Interpreter::assign(const ExpressionNode& n) {
  const ExpressionNode& target = *n.children[0];
  if (target.kind == NodeKind::Variable) {
    Value v = eval(*n.children[1]);
    VariableRegistry::Slot& s = slot(target);
    s.value = v;
    s.defined = true;
    return v;
  }
  // An element: the array is held for the assignment, whatever the right side does to variables.
  const Value container = eval(*target.children[0]);
  const Value at = eval(*target.children[1]);
  Value v = eval(*n.children[1]);
  if (!container.is_array() || !at.is_number() || !container.array()->has(at.integer()))
    rt_.fail(bound_error(kArrayAccess));
  container.array()->set(static_cast<std::size_t>(at.integer()), v);
  return v;
}

Value Interpreter::array_list(const ExpressionNode& n) {
  std::vector<Value> items;
  items.reserve(n.children.size());
  for (const auto& child : n.children) items.push_back(eval(*child));
  return Value(Array::make(std::move(items)));
}

Value Interpreter::block(const ExpressionNode& n) {
  std::shared_ptr<const BlockDefinition> def = n.block;
  auto closure = std::make_shared<Closure>();
  closure->source = def->source;
  closure->call = [def](Runtime& rt, Args args) { return rt.evaluator().interpreter().call_block(*def, args); };
  return Value(ClosureRef(std::move(closure)));
}

Value Interpreter::call_block(const BlockDefinition& def, Args args) {
  Depth depth(*this);
  if (def.slots.size() != def.parameters.size()) {
    def.slots.clear();
    for (const std::string& p : def.parameters) def.slots.push_back(&rt_.variables().slot(p));
  }
  ScopedBindings bindings;
  bindings.reserve(def.slots.size());
  for (std::size_t i = 0; i < def.slots.size(); ++i) bindings.bind(*def.slots[i], arg(args, i + 1));
  Value result;
  for (const NodePtr& e : def.body) result = eval(*e);
  return result;
}

}  // namespace qv::expr
