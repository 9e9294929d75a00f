#include "interpreter.hpp"

#include <algorithm>
#include <new>
#include <optional>

#include "argument_buffer.hpp"
#include "limits.hpp"
#include "qv/error_record.hpp"
#include "qv/runtime.hpp"
#include "qv/scoped_bindings.hpp"
#include "qv/script_routine.hpp"

namespace qv::expr {

namespace {
// Deep enough for ordinary recursion, shallow enough to stay well inside an 8 MB stack
// even with sanitizers and script frames in between.
constexpr int kMaxCallDepth = 400;
constexpr int kConditionSubCode = 1066;
const char* const kArrayAccess = "array access";
// Whole numbers meet in most loops: their sums, differences and products are worked out here;
// false when the operator is another or the result would overflow.
bool integer_binary(Operator op, std::int64_t a, std::int64_t b, std::int64_t& r) {
  switch (op) {
    case Operator::Add: return !__builtin_add_overflow(a, b, &r);
    case Operator::Subtract: return !__builtin_sub_overflow(a, b, &r);
    case Operator::Multiply: return !__builtin_mul_overflow(a, b, &r);
    default: return false;
  }
}

std::optional<bool> integer_comparison(Operator op, std::int64_t a, std::int64_t b) {
  switch (op) {
    case Operator::Equal:
    case Operator::ExactEqual: return a == b;
    case Operator::NotEqual: return a != b;
    case Operator::Less: return a < b;
    case Operator::LessEqual: return a <= b;
    case Operator::Greater: return a > b;
    case Operator::GreaterEqual: return a >= b;
    default: return std::nullopt;
  }
}

}  // namespace

Interpreter::Depth::Depth(Interpreter& in) : in_(in) {
  if (++in_.depth_ > kMaxCallDepth) {
    --in_.depth_;
    in_.rt_.fail(bound_error("call depth"));
  }
}

// Kept small: the common leaves are read here, everything else is a call of its own, so a
// walk through a tree does not pay for the registers of every case at each node.
Value Interpreter::eval(const ExpressionNode& n) {
  switch (n.kind) {
    case NodeKind::Literal: return n.literal;
    case NodeKind::LocalSlot: return local_stack_[frame_.locals + n.index];
    case NodeKind::Binary: return binary(n);
    case NodeKind::Variable: return variable(n);
    case NodeKind::Call: return call(n);
    case NodeKind::Iif: return conditional(n);
    case NodeKind::Index: return index(n);
    case NodeKind::Assign: return assign(n);
    case NodeKind::ArrayList: return array_list(n);
    case NodeKind::Block: return block(n);
    case NodeKind::Unary: return apply_unary(rt_, n.op, eval(*n.children[0]));
    case NodeKind::And:
    case NodeKind::Or: return Value(logical(n));
    case NodeKind::LocalCell:
    case NodeKind::Upvalue:
    case NodeKind::StaticCell: return bound(n);
    case NodeKind::CompoundAssign: return compound_assign(n);
    case NodeKind::PostAssign: return post_assign(n);
  }
  return Value();
}

// Operands that are literals or bound names are read where they lie, not copied; the left one
// is copied when the right one runs code, which could change it or move the frame's stack.
Value Interpreter::binary(const ExpressionNode& n) {
  const ExpressionNode& l = *n.children[0];
  const ExpressionNode& r = *n.children[1];
  if (is_direct(r)) {
    if (is_direct(l)) return operate(n.op, direct(l), direct(r));
    const Value left = eval(l);
    return operate(n.op, left, direct(r));
  }
  const Value left = eval(l);
  const Value right = eval(r);
  return operate(n.op, left, right);
}

Value Interpreter::operate(Operator op, const Value& left, const Value& right) {
  if (left.is_integer() && right.is_integer()) {
    std::int64_t r = 0;
    if (integer_binary(op, left.integer(), right.integer(), r)) return Value(r);
    if (const std::optional<bool> c = integer_comparison(op, left.integer(), right.integer())) return Value(*c);
  }
  return apply_binary(rt_, op, left, right);
}

bool Interpreter::logical(const ExpressionNode& n) {
  const Operator op = n.kind == NodeKind::And ? Operator::And : Operator::Or;
  const bool left = logical_operand(rt_, op, eval(*n.children[0]));
  if (left == (op == Operator::Or)) return left;
  return logical_operand(rt_, op, eval(*n.children[1]));
}

std::optional<bool> Interpreter::truth(const ExpressionNode& n) {
  if (n.kind == NodeKind::Binary && is_direct(*n.children[0]) && is_direct(*n.children[1])) {
    const Value& l = direct(*n.children[0]);
    const Value& r = direct(*n.children[1]);
    if (l.is_integer() && r.is_integer())
      if (const std::optional<bool> c = integer_comparison(n.op, l.integer(), r.integer())) return c;
  }
  const Value v = eval(n);
  if (!v.is_logical()) return std::nullopt;
  return v.logical();
}

namespace {

bool same_place(const ExpressionNode& a, const ExpressionNode& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case NodeKind::LocalSlot:
    case NodeKind::LocalCell:
    case NodeKind::Upvalue: return a.index == b.index;
    case NodeKind::StaticCell: return a.cell == b.cell;
    default: return false;
  }
}

// Whether evaluating `n` can change a variable: an assignment anywhere in it, or, unless the
// variable is a plain local no one else can reach, a call or a code block.
bool may_change_variables(const ExpressionNode& n, bool plain_local) {
  switch (n.kind) {
    case NodeKind::Assign:
    case NodeKind::CompoundAssign:
    case NodeKind::PostAssign: return true;
    case NodeKind::Call:
    case NodeKind::Block:
      if (!plain_local) return true;
      break;
    default: break;
  }
  for (const auto& child : n.children)
    if (may_change_variables(*child, plain_local)) return true;
  return false;
}

}  // namespace

bool Interpreter::may_append(const ExpressionNode& n) {
  if (n.appends_in_place < 0) {
    const ExpressionNode& target = *n.children[0];
    const ExpressionNode* added = nullptr;
    if (n.kind == NodeKind::CompoundAssign && n.op == Operator::Add) added = n.children[1].get();
    const ExpressionNode& value = *n.children[1];
    if (n.kind == NodeKind::Assign && value.kind == NodeKind::Binary && value.op == Operator::Add &&
        same_place(target, *value.children[0]))
      added = value.children[1].get();
    n.appends_in_place = added && target.kind != NodeKind::Variable && target.kind != NodeKind::Index &&
                         !may_change_variables(*added, target.kind == NodeKind::LocalSlot);
  }
  return n.appends_in_place;
}

bool Interpreter::append_in_place(const ExpressionNode& target, const ExpressionNode& added) {
  if (!bound(target).is_text()) return false;
  const Value piece = eval(added);
  // Looked up again: evaluating may have moved the frame's stack.
  std::string* text = bound(target).text_for_update();
  if (!text || !piece.is_text()) {
    Value current = read_target(target);
    write_target(target, apply_binary(rt_, Operator::Add, current, piece));
    return true;
  }
  if (text->size() + piece.text().size() > kMaxTextLength) apply_binary(rt_, Operator::Add, bound(target), piece);
  text->append(piece.text());
  return true;
}

void Interpreter::perform(const ExpressionNode& n) {
  switch (n.kind) {
    case NodeKind::Assign: {
      const ExpressionNode& target = *n.children[0];
      const ExpressionNode& value = *n.children[1];
      if (assign_integer(target, value)) return;
      if (target.kind != NodeKind::Variable && target.kind != NodeKind::Index && bound(target).is_text() &&
          may_append(n) && append_in_place(target, *value.children[1]))
        return;
      // No copy of the value for a result nobody reads.
      if (target.kind != NodeKind::Index) return write_target(target, eval(value));
      break;
    }
    case NodeKind::CompoundAssign:
      if (n.children[0]->kind != NodeKind::Variable && n.children[0]->kind != NodeKind::Index &&
          bound(*n.children[0]).is_text() && may_append(n) && append_in_place(*n.children[0], *n.children[1]))
        return;
      break;
    default: break;
  }
  eval(n);
}

// Locals that code blocks share, captured ones and STATICs live in cells.
Value& Interpreter::shared(const ExpressionNode& n) {
  switch (n.kind) {
    case NodeKind::LocalCell: return *cell_stack_[frame_.cells + n.index];
    case NodeKind::Upvalue: return *(*frame_.upvalues)[n.index];
    default: return *n.cell;
  }
}

Value Interpreter::read_target(const ExpressionNode& target) {
  if (target.kind == NodeKind::Variable) return variable(target);
  return bound(target);
}

// The storage is looked up after the value is computed: computing it may move the frame's stack.
void Interpreter::write_target(const ExpressionNode& target, Value v) {
  if (target.kind == NodeKind::Variable) {
    VariableRegistry::Slot& s = slot(target);
    s.value = std::move(v);
    s.defined = true;
    return;
  }
  bound(target) = std::move(v);
}

bool Interpreter::add_in_place(const ExpressionNode& target, const Value& step) {
  if (!is_direct(target) || target.kind == NodeKind::Literal) return false;
  Value& counter = bound(target);
  std::int64_t sum = 0;
  if (!counter.is_integer() || !step.is_integer() || __builtin_add_overflow(counter.integer(), step.integer(), &sum))
    return false;
  counter.set_integer(sum);
  return true;
}

Value Interpreter::compound_assign(const ExpressionNode& n) { return update(n, nullptr, false); }

Value Interpreter::post_assign(const ExpressionNode& n) {
  static const Value kOne(1);
  return update(n, &kOne, true);
}

// The right side is evaluated after the target's current value is read, as it is written.
Value Interpreter::update(const ExpressionNode& n, const Value* step, bool answer_old) {
  const ExpressionNode& target = *n.children[0];
  if (target.kind != NodeKind::Index) {
    Value old = read_target(target);
    Value result = operate(n.op, old, step ? *step : eval(*n.children[1]));
    write_target(target, result);
    return answer_old ? old : result;
  }
  const Value container = eval(*target.children[0]);
  const Value at = eval(*target.children[1]);
  const std::size_t pos = element(container, at);
  Value old = container.array()->at(pos);
  Value result = operate(n.op, old, step ? *step : eval(*n.children[1]));
  // The right side may have shrunk the array.
  element(container, at);
  container.array()->set(pos, result);
  return answer_old ? old : result;
}

std::size_t Interpreter::element(const Value& container, const Value& at) {
  if (!container.is_array() || !at.is_number() || !container.array()->has(at.integer()))
    rt_.fail(bound_error(kArrayAccess));
  return static_cast<std::size_t>(at.integer());
}

Interpreter::FrameState Interpreter::enter_frame(const FrameLayout& layout, Args args,
                                                 const std::vector<Cell>* upvalues) {
  const FrameState caller = frame_;
  frame_ = {local_stack_.size(), cell_stack_.size(), upvalues};
  local_stack_.push_nils(layout.locals);
  for (std::size_t i = 0; i < layout.cells; ++i) cell_stack_.push_back(std::make_shared<Value>());
  for (std::size_t i = 0; i < layout.parameters.size() && i < args.size(); ++i) {
    const FrameLayout::Place& place = layout.parameters[i];
    if (place.cell)
      *cell_stack_[frame_.cells + place.index] = args[i];
    else
      local_stack_[frame_.locals + place.index] = args[i];
  }
  return caller;
}

void Interpreter::leave_frame(const FrameState& caller) {
  local_stack_.shrink_to(frame_.locals);
  cell_stack_.resize(frame_.cells);
  frame_ = caller;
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
  if (const ScriptRoutine* routine = n.function->routine) return call_routine(*routine, n);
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

namespace {

// Whether every parameter is a plain slot at its own position: then the arguments, worked out
// onto the top of the stack, already stand where the frame wants them.
bool parameters_in_place(const FrameLayout& layout) {
  for (std::size_t i = 0; i < layout.parameters.size(); ++i)
    if (layout.parameters[i].cell || layout.parameters[i].index != i) return false;
  return true;
}

}  // namespace

// The arguments are worked out in the caller's frame onto the top of the stack, where the
// callee's frame then starts. A throw on the way leaves the stack as it was.
Value Interpreter::call_routine(const ScriptRoutine& routine, const ExpressionNode& n) {
  const FrameLayout& layout = routine.layout();
  const std::size_t base = local_stack_.size();
  struct Unwind {
    ValueStack& stack;
    std::size_t base;
    ~Unwind() { stack.shrink_to(base); }
  } unwind{local_stack_, base};
  const std::size_t count = n.children.size();
  local_stack_.push_nils(count);
  for (std::size_t i = 0; i < count; ++i) {
    Value v = eval(*n.children[i]);
    local_stack_[base + i] = std::move(v);
  }
  Depth depth(*this);
  const FrameState caller = frame_;
  struct Leave {
    Interpreter& in;
    const FrameState& caller;
    ~Leave() { in.frame_ = caller; }
  } leave{*this, caller};
  if (parameters_in_place(layout)) {
    // Arguments past the parameters are dropped; missing ones and the other locals start nil.
    local_stack_.shrink_to(base + std::min(count, layout.parameters.size()));
    local_stack_.push_nils(base + layout.locals - local_stack_.size());
    frame_ = {base, cell_stack_.size(), nullptr};
    for (std::size_t i = 0; i < layout.cells; ++i) cell_stack_.push_back(std::make_shared<Value>());
  } else {
    ArgumentBuffer args(count);
    for (std::size_t i = 0; i < count; ++i) args[i] = std::move(local_stack_[base + i]);
    local_stack_.shrink_to(base);
    enter_frame(layout, args.args(), nullptr);
  }
  struct Cells {
    std::vector<Cell>& cells;
    std::size_t base;
    ~Cells() {
      while (cells.size() > base) cells.pop_back();
    }
  } cells{cell_stack_, frame_.cells};
  try {
    return routine.run_body(rt_);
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
  const ExpressionNode& from = *n.children[0];
  const ExpressionNode& position = *n.children[1];
  // Both read where they lie when neither runs code: the array is not copied for one element.
  if (is_direct(from) && is_direct(position)) {
    const Value& container = direct(from);
    const std::size_t pos = element(container, direct(position));
    return container.array()->at(pos);
  }
  const Value container = eval(from);
  const Value at = eval(position);
  // Checked before the array is reached: a non-array holds no array to call through.
  const std::size_t pos = element(container, at);
  return container.array()->at(pos);
}

// Whole-number arithmetic on bound names and literals stored straight into a bound name, as
// loops and counters do: no value is made on the way.
bool Interpreter::assign_integer(const ExpressionNode& target, const ExpressionNode& value) {
  if (value.kind != NodeKind::Binary) return false;
  const ExpressionNode& a = *value.children[0];
  const ExpressionNode& b = *value.children[1];
  std::int64_t result = 0;
  // Plain locals and a literal, the shape of most counters, with the frame looked up once.
  if (target.kind == NodeKind::LocalSlot && a.kind == NodeKind::LocalSlot &&
      (b.kind == NodeKind::Literal || b.kind == NodeKind::LocalSlot)) {
    Value* frame = &local_stack_[frame_.locals];
    const Value& l = frame[a.index];
    const Value& r = b.kind == NodeKind::Literal ? b.literal : frame[b.index];
    if (!l.is_integer() || !r.is_integer() || !integer_binary(value.op, l.integer(), r.integer(), result)) return false;
    frame[target.index].set_integer(result);
    return true;
  }
  if (!is_direct(a) || !is_direct(b) || !is_direct(target) || target.kind == NodeKind::Literal) return false;
  const Value& l = direct(a);
  const Value& r = direct(b);
  if (!l.is_integer() || !r.is_integer() || !integer_binary(value.op, l.integer(), r.integer(), result)) return false;
  bound(target).set_integer(result);
  return true;
}

Value Interpreter::assign(const ExpressionNode& n) {
  const ExpressionNode& target = *n.children[0];
  if (assign_integer(target, *n.children[1])) return bound(target);
  if (target.kind != NodeKind::Index) {
    Value v = eval(*n.children[1]);
    write_target(target, v);
    return v;
  }
  // An element: the array is held for the assignment, whatever the right side does to variables.
  const Value container = eval(*target.children[0]);
  const Value at = eval(*target.children[1]);
  Value v = eval(*n.children[1]);
  const std::size_t pos = element(container, at);
  container.array()->set(pos, v);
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
  if (!def->lexical) {
    closure->call = [def](Runtime& rt, Args args) { return rt.evaluator().interpreter().call_block(*def, args); };
    return Value(ClosureRef(std::move(closure)));
  }
  std::vector<Cell> upvalues;
  upvalues.reserve(def->captures.size());
  for (const Capture& c : def->captures)
    upvalues.push_back(c.from_upvalue ? (*frame_.upvalues)[c.index] : cell_stack_[frame_.cells + c.index]);
  closure->call = [def, upvalues = std::move(upvalues)](Runtime& rt, Args args) {
    return rt.evaluator().interpreter().call_lexical_block(*def, upvalues, args);
  };
  return Value(ClosureRef(std::move(closure)));
}

Value Interpreter::call_lexical_block(const BlockDefinition& def, const std::vector<Cell>& upvalues, Args args) {
  Depth depth(*this);
  struct Frame {
    Interpreter& in;
    FrameState caller;
    ~Frame() { in.leave_frame(caller); }
  } frame{*this, enter_frame(def.layout, args, &upvalues)};
  Value result;
  for (const NodePtr& e : def.body) result = eval(*e);
  return result;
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
