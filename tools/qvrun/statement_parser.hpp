#pragma once
// Turns a script's logical lines into functions of statements, binding each function's names
// as it goes (see qv/script_scope.hpp).

#include <string_view>
#include <vector>

#include "load_error.hpp"
#include "preprocessor.hpp"
#include "script_program.hpp"

namespace qv {
class VariableRegistry;
}

namespace qv::script {

// The frame name of what is typed at qvrun's prompt outside any FUNCTION.
inline constexpr const char* kPromptEntryName = "PROMPT";

// Fills the program's functions and STATIC initialisers and returns true, or returns false
// with the first error.
bool parse_statements(VariableRegistry& variables, const std::vector<SourceLine>& lines, ScriptProgram& program,
                      LoadError& error);

// The same for lines typed at the prompt: those before the first FUNCTION or PROCEDURE make the
// program's entry. There an expression statement that assigns nothing is shown as "?" shows it,
// and LOCAL, STATIC and PRIVATE are refused: such a variable would end with the entry.
bool parse_prompt_statements(VariableRegistry& variables, const std::vector<SourceLine>& lines,
                             ScriptProgram& program, LoadError& error);

// How a statement's line, read as the parser reads it, changes the nesting of blocks: 1 when it
// opens one (IF, DO WHILE, DO CASE, FOR, SWITCH, BEGIN SEQUENCE), -1 when it ends one (ENDIF,
// NEXT, END, ...), else 0. The prompt reads lines until its blocks are closed.
int block_depth_change(std::string_view line);
// The line is a FUNCTION or PROCEDURE header (STATIC ones too).
bool starts_function(std::string_view line);

}  // namespace qv::script
