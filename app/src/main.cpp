// movie-sample: the Movie Sample window on the server runtime.
#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "qv/error_handler.hpp"
#include "qv/framework.hpp"
#include "qv/movie/movie_program.hpp"
#include "qv/program_version.hpp"
#include "qv/runtime.hpp"
#include "qv/terminal_console.hpp"
#include "window_kit.hpp"

namespace {
constexpr int kNoWindowKit = 1;
constexpr int kFailedRun = 1;

constexpr std::string_view kUsage =
    "usage: movie-sample [ARG...]\n"
    "       movie-sample --help | --version\n"
    "Opens the Movie Sample window, which plays test.avi from the current folder.\n"
    "Up to eight ARGs are handed to the program's MAIN.\n"
    "\n"
    "Exit status: 0 when the window is closed, 1 when the window cannot be made or after a\n"
    "run-time error (logged to ErrorLog.htm beside the program).\n";
}  // namespace

int main(int argc, char** argv) {
  // Only the first argument is tested as an option; in a later place "--help" is passed on to MAIN
  // like any other text.
  if (argc > 1) {
    const std::string_view option = argv[1];
    if (option == "-h" || option == "--help") {
      std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
      // The precision argument bounds the print by the view's length, since a string_view need not
      // end in a zero byte.
      std::printf("%.*s\n", static_cast<int>(qv::movie::kWindowNeeds.size()), qv::movie::kWindowNeeds.data());
      return 0;
    }
    if (option == "--version") {
      std::printf("movie-sample %.*s\n", static_cast<int>(qv::kProgramVersion.size()), qv::kProgramVersion.data());
      return 0;
    }
  }
  qv::TerminalConsole console;
  qv::Runtime rt(console);
  // The error handler comes first, before any of the program's own procedures.
  qv::install_error_handler(rt);
  // The kit has already printed its reason when it returns false, so the exit status is all that
  // is left to give.
  if (!qv::movie::install_window_kit(rt)) return kNoWindowKit;
  qv::install_framework(rt);
  qv::movie::register_movie_program(rt);
  // The program's own name in argv[0] is left out, so the first ARG becomes MAIN's SP1.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  try {
    qv::movie::run_movie_program(rt, arguments);
  } catch (const qv::ErrorUnwind&) {
    // A run-time error unwinds the C++ stack to here, and the status tells the caller that the
    // window did not simply close.
    return kFailedRun;
  } catch (const std::bad_alloc&) {
    qv::end_out_of_memory(rt, "movie-sample");
  }
  return 0;
}
