#pragma once
// Walks an expression tree against a runtime's registries.

#include "ast.hpp"
#include "qv/value.hpp"

namespace qv {
class Runtime;
}

namespace qv::expr {

class Interpreter {
 public:
  explicit Interpreter(Runtime& rt) : rt_(rt) {}
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  Value eval(const ExpressionNode& n);
  // Binds the parameters as named variables for the call and restores them afterwards.
  Value call_block(const BlockDefinition& block, Args args);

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
  Value call(const ExpressionNode& n);
  Value conditional(const ExpressionNode& n);
  Value index(const ExpressionNode& n);
  Value assign(const ExpressionNode& n);
  Value array_list(const ExpressionNode& n);
  Value block(const ExpressionNode& n);
  VariableRegistry::Slot& slot(const ExpressionNode& n);

  Runtime& rt_;
  int depth_ = 0;
};

}  // namespace qv::expr
