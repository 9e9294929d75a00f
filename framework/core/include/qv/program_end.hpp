#pragma once
// The one way the program ends on purpose: the window closed, a fatal error, an object error.

#include <string_view>

namespace qv {

class Runtime;

// Releases the GUI kit's hot keys and fonts and closes every open table.
void release_program_resources(Runtime& rt);
// Releases what the program holds, then ends the process at once with the status.
[[noreturn]] void end_program(Runtime& rt, int exit_status);

}  // namespace qv
