#pragma once
// Loads a script into a runtime: preprocesses and parses all of it, registers each function
// under its upper-cased name, then gives the STATICs their first values. Nothing else runs while
// loading.

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "load_error.hpp"
#include "preprocessor.hpp"
#include "script_program.hpp"

namespace qv {
class Runtime;
}

namespace qv::script {

struct LoadResult {
  std::shared_ptr<const ScriptProgram> program;  // null when loading failed
  LoadError error;
};

// "?" prints to `out`. A name already in the registry (an operation, a built-in, another
// script function) is a load error at its FUNCTION line, and then nothing is registered.
// `file_name` names the script in errors and frames; #include searches beside it, then `search`.
LoadResult load_script(Runtime& rt, std::string_view source, std::ostream& out, const std::string& file_name = "",
                       const IncludeSearch& search = {});

// "FILE:LINE: message", as the host reports it; `file_name` stands for the script itself.
std::string load_error_text(std::string_view file_name, const LoadError& error);

// Whether a name already in the registry may be registered again (the prompt redefines the
// script functions it was given); by default none may.
using Replaceable = std::function<bool(const std::string& name)>;

// The last steps of a load, for a program parsed by other means: registers its functions, or
// returns false with the error of the first name that is taken (or given twice) and registers
// nothing.
bool register_functions(Runtime& rt, const std::shared_ptr<ScriptProgram>& program, const Replaceable& replaceable,
                        LoadError& error);
// Gives the STATICs their first values; an error goes to the handler with the STATIC's line as
// the frame.
void initialize_statics(Runtime& rt, const ScriptProgram& program);

}  // namespace qv::script
