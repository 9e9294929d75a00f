// The Windows movie program with one fault, for the fatal-error test: the Open button's procedure
// calls a procedure that does not exist, as a generated program with a lost procedure would. The
// error handler then logs beside the program, shows its stop box and ends the process.
#include <string>
#include <vector>

#include "qv/error_handler.hpp"
#include "qv/framework.hpp"
#include "qv/movie/generated_lines.hpp"
#include "qv/movie/movie_program.hpp"
#include "qv/runtime.hpp"
#include "qv/terminal_console.hpp"
#include "qv/win32_gui.hpp"

namespace {

constexpr int kNoWindowKit = 1;
constexpr int kFailedRun = 1;
constexpr const char* kLostProcedure = "LOSTPROCEDURE";

qv::Value open_with_a_lost_call(qv::Runtime& rt, qv::Args) {
  qv::CallStack::Guard frame(rt.call_stack(), "MYOPEN");
  frame.line(qv::movie::line::kOpenSend);
  return rt.call(kLostProcedure, {});
}

}  // namespace

int main(int argc, char** argv) {
  qv::TerminalConsole console;
  qv::Runtime rt(console);
  qv::install_error_handler(rt);
  if (!qv::install_win32_gui(rt)) return kNoWindowKit;
  qv::install_framework(rt);
  qv::movie::register_movie_program(rt);
  rt.functions().set("MYOPEN", open_with_a_lost_call);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  try {
    qv::movie::run_movie_program(rt, arguments);
  } catch (const qv::ErrorUnwind&) {
    return kFailedRun;
  }
  return 0;
}
