#pragma once
// A loaded script: its functions and their statements, with expressions already compiled.

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "qv/evaluator.hpp"
#include "qv/variable_registry.hpp"

namespace qv::script {

struct Statement;
using Block = std::vector<Statement>;

enum class StatementKind { Expression, Print, If, While, Exit, Loop, Return };

// One IF or ELSEIF arm; ELSE has no condition.
struct Branch {
  int line = 0;
  CompiledExpression condition;
  Block body;
};

struct Statement {
  StatementKind kind = StatementKind::Expression;
  int line = 0;
  CompiledExpression expression;          // Expression; While's condition; Return's value (may be null)
  std::vector<CompiledExpression> values;  // Print
  std::vector<Branch> branches;            // If
  Block body;                              // While
};

struct ScriptFunction {
  std::string name;  // upper-cased
  int line = 0;
  std::vector<std::string> parameters;            // upper-cased
  std::vector<VariableRegistry::Slot*> slots;     // the parameters' variables, resolved at load
  Block body;
  std::string_view frame_name;  // the registry entry's name, stable for the registry's life
};

struct ScriptProgram {
  std::vector<std::shared_ptr<ScriptFunction>> functions;
  std::ostream* out = nullptr;  // where "?" prints
};

}  // namespace qv::script
