#pragma once
// Turns a script's lines into functions of statements; expressions go to the evaluator.

#include <string>
#include <vector>

#include "script_lines.hpp"
#include "script_program.hpp"

namespace qv::script {

struct LoadError {
  int line = 0;
  std::string message;
};

// Fills `functions` and returns true, or returns false with the first error.
bool parse_statements(Evaluator& evaluator, const std::vector<ScriptLine>& lines,
                      std::vector<std::shared_ptr<ScriptFunction>>& functions, LoadError& error);

}  // namespace qv::script
