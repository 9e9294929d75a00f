#pragma once
// The generated movie program: its procedures in the FunctionRegistry and its start-up.

#include <span>
#include <string>

namespace qv {
class Runtime;
}

namespace qv::movie {

// Enters INIT_MAIN$, MAIN, R8555908324_1, MYOPEN, MYPLAY, MYPAUSE, MYRESUME, MYCLOSE,
// WIN32EVENTS and STARTSERVER. The runtime's own operations must be registered already or later;
// the window operations come from whichever GUI kit is installed.
void register_movie_program(Runtime& rt);

// INIT_MAIN$, then MAIN with the command-line arguments. Returns only when the window's message
// loop ends without ending the process.
void run_movie_program(Runtime& rt, std::span<const std::string> arguments);

}  // namespace qv::movie
