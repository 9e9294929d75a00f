#pragma once
// A loaded script: its functions and their statements, with expressions already compiled and
// names already bound (see qv/script_scope.hpp).

#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "qv/evaluator.hpp"
#include "qv/frame_layout.hpp"
#include "qv/variable_registry.hpp"

namespace qv::script {

struct Statement;
using Block = std::vector<Statement>;

enum class StatementKind {
  Expression,  // also a LOCAL's initialisation
  Print,       // ? values: a line
  PrintSame,   // ?? values: no line end
  If,          // IF and DO CASE: the first branch whose condition holds
  While,
  For,
  ForEach,
  Switch,
  Sequence,
  Private,  // binds named variables until the function returns
  Public,   // creates named variables
  Exit,
  Loop,
  Return
};

// One IF, ELSEIF or CASE arm; ELSE and OTHERWISE have no condition. A SWITCH arm's condition is
// its CASE value.
struct Branch {
  const char* what = "IF";  // how the arm is written, for the error of a condition that is no logical
  std::string_view file;
  int line = 0;
  CompiledExpression condition;
  Block body;
};

// A PRIVATE or PUBLIC name and its optional initial value.
struct Memvar {
  VariableRegistry::Slot* slot = nullptr;
  CompiledExpression value;
};

struct Statement {
  StatementKind kind = StatementKind::Expression;
  std::string_view file;
  int line = 0;
  // Expression; While's condition; Return's value (may be null); For's start ("v := start");
  // ForEach's array; Switch's value.
  CompiledExpression expression;
  CompiledExpression target;  // For's and ForEach's variable; Sequence's RECOVER USING variable
  CompiledExpression limit;   // For
  CompiledExpression step;    // For (null: 1)
  std::vector<CompiledExpression> values;  // Print, PrintSame
  std::vector<Branch> branches;            // If, Switch
  Block body;                              // loops; Sequence
  bool recovers = false;                   // Sequence: has RECOVER
  Block recovery;                          // Sequence: after RECOVER
  std::vector<Memvar> memvars;             // Private, Public
};

struct ScriptFunction {
  std::string name;  // upper-cased
  std::string_view file;
  int line = 0;
  std::vector<std::string> parameters;  // upper-cased
  FrameLayout layout;
  Block body;
  std::string_view frame_name;  // the registry entry's name, stable for the registry's life
};

// A STATIC and the expression that gives it its first value, run once after loading.
struct StaticInitializer {
  Cell cell;
  CompiledExpression value;
  std::string_view file;
  int line = 0;
};

struct ScriptProgram {
  std::deque<std::string> files;  // every file read; statements view their names
  std::vector<std::shared_ptr<ScriptFunction>> functions;
  // What was typed at qvrun's prompt outside any FUNCTION, run once as a function of its own
  // (registered under no name); null for a script file.
  std::shared_ptr<ScriptFunction> entry;
  std::vector<StaticInitializer> statics;
  std::ostream* out = nullptr;  // where "?" prints
};

}  // namespace qv::script
