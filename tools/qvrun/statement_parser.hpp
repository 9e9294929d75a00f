#pragma once
// Turns a script's logical lines into functions of statements, binding each function's names
// as it goes (see qv/script_scope.hpp).

#include <vector>

#include "load_error.hpp"
#include "preprocessor.hpp"
#include "script_program.hpp"

namespace qv {
class VariableRegistry;
}

namespace qv::script {

// Fills the program's functions and STATIC initialisers and returns true, or returns false
// with the first error.
bool parse_statements(VariableRegistry& variables, const std::vector<SourceLine>& lines, ScriptProgram& program,
                      LoadError& error);

}  // namespace qv::script
