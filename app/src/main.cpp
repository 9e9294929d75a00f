// movie-sample: the Movie Sample window on the server runtime.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "qv/error_handler.hpp"
#include "qv/fltk_gui.hpp"
#include "qv/framework.hpp"
#include "qv/movie/movie_program.hpp"
#include "qv/runtime.hpp"
#include "qv/terminal_console.hpp"

namespace {
constexpr int kNoDisplay = 1;
constexpr int kFailedRun = 1;
}  // namespace

int main(int argc, char** argv) {
  qv::TerminalConsole console;
  qv::Runtime rt(console);
  // The error handler comes first, before any of the program's own procedures.
  qv::install_error_handler(rt);
  if (!qv::install_fltk_gui(rt)) {
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "movie-sample: cannot open the display \"%s\"; the movie window needs an X display\n",
                 display ? display : "");
    return kNoDisplay;
  }
  qv::install_framework(rt);
  qv::movie::register_movie_program(rt);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  try {
    qv::movie::run_movie_program(rt, arguments);
  } catch (const qv::ErrorUnwind&) {
    return kFailedRun;
  }
  return 0;
}
