#pragma once
// The parsed form of an expression: a tree the interpreter walks.

#include <memory>
#include <string>
#include <vector>

#include "operators.hpp"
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
  Or          // short-circuit
};

struct ExpressionNode {
  NodeKind kind = NodeKind::Literal;
  expr::Operator op = expr::Operator::Add;
  Value literal;
  std::string name;  // upper-cased variable or function name
  std::vector<std::unique_ptr<ExpressionNode>> children;
  std::shared_ptr<const expr::BlockDefinition> block;
  int height = 1;  // longest path to a leaf, bounded by the parser so walking it cannot exhaust the stack
  // Resolved on first use. Registries never drop slots or entries, so the pointers stay valid;
  // a tree is only ever run by the evaluator (and so the runtime) that compiled it.
  mutable VariableRegistry::Slot* slot = nullptr;
  mutable const FunctionRegistry::Entry* function = nullptr;
};

namespace expr {

using NodePtr = std::unique_ptr<ExpressionNode>;

// A code block's parameters and body; shared by every closure made from it.
struct BlockDefinition {
  std::vector<std::string> parameters;  // upper-cased
  std::vector<NodePtr> body;            // evaluated in order; the last one's value is the result
  std::string source;                   // as written
  mutable std::vector<VariableRegistry::Slot*> slots;  // resolved on first call
};

}  // namespace expr
}  // namespace qv
