#pragma once
// The parsed form of an expression: a tree the interpreter walks.

#include <memory>
#include <string>
#include <vector>

#include "operators.hpp"
#include "qv/frame_layout.hpp"
#include "qv/function_registry.hpp"
#include "qv/value.hpp"
#include "qv/variable_registry.hpp"

namespace qv {

namespace expr {
struct BlockDefinition;
}

enum class NodeKind {
  Literal,    // literal
  Variable,   // name
  Call,       // name(children...)
  Iif,        // IIF(children[0], children[1], children[2]), only the chosen branch runs
  Index,      // children[0][children[1]]
  Assign,     // children[0] := children[1]; children[0] is a Variable or an Index
  ArrayList,  // {children...}
  Block,      // {|params| body}
  Unary,      // op children[0]
  Binary,     // children[0] op children[1]
  And,        // short-circuit
  Or,         // short-circuit
  // Script code only: names bound when the script is loaded, and the assignment shorthands.
  LocalSlot,       // the frame's plain local `index`
  LocalCell,       // the frame's local `index` that code blocks share
  Upvalue,         // the running code block's captured local `index`
  StaticCell,      // a STATIC: `cell`, shared by every call
  CompoundAssign,  // children[0] op= children[1]; ++x is x += 1; the result is the new value
  PostAssign       // x++ / x--: children[0] op= 1, the result is the old value
};

struct ExpressionNode {
  NodeKind kind = NodeKind::Literal;
  expr::Operator op = expr::Operator::Add;
  Value literal;
  std::string name;  // upper-cased variable or function name
  std::vector<std::unique_ptr<ExpressionNode>> children;
  std::shared_ptr<expr::BlockDefinition> block;
  std::size_t index = 0;  // LocalSlot, LocalCell, Upvalue
  Cell cell;              // StaticCell
  int height = 1;  // longest path to a leaf, bounded by the parser so walking it cannot exhaust the stack
  // Resolved on first use. Registries never drop slots or entries, so the pointers stay valid;
  // a tree is only ever run by the evaluator (and so the runtime) that compiled it.
  mutable VariableRegistry::Slot* slot = nullptr;
  mutable const FunctionRegistry::Entry* function = nullptr;
  // Assignments "x := x + y" and "x += y": whether y may grow x's text in place, worked out
  // on first use (-1: not yet).
  mutable signed char appends_in_place = -1;
};

namespace expr {

using NodePtr = std::unique_ptr<ExpressionNode>;

// Where a lexical code block finds a local of the code around it when the block is made: a
// shared local of the enclosing frame, or one the enclosing block captured itself.
struct Capture {
  bool from_upvalue = false;
  std::size_t index = 0;
};

// A code block's parameters and body; shared by every closure made from it. A block of a call
// text binds its parameters as named variables for the call; a block of a script is lexical:
// its parameters live in a frame of its own and it captures the locals it uses.
struct BlockDefinition {
  std::vector<std::string> parameters;  // upper-cased
  std::vector<NodePtr> body;            // evaluated in order; the last one's value is the result
  std::string source;                   // as written
  mutable std::vector<VariableRegistry::Slot*> slots;  // resolved on first call
  bool lexical = false;
  FrameLayout layout;             // lexical blocks
  std::vector<Capture> captures;  // lexical blocks: one per upvalue, in upvalue order
};

}  // namespace expr
}  // namespace qv
