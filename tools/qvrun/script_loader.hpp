#pragma once
// Loads a script into a runtime: parses all of it, then registers each function under its
// upper-cased name. Nothing runs while loading.

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "script_program.hpp"
#include "statement_parser.hpp"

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
LoadResult load_script(Runtime& rt, std::string_view source, std::ostream& out);

// "FILE:LINE: message", as the host reports it.
std::string load_error_text(std::string_view file_name, const LoadError& error);

}  // namespace qv::script
