// A program that fails the way a generated program does: the handler installed at start, the
// movie step map loaded, a line printed, then a fatal error inside the main resistance at
// line 72. Usage: raise_fatal_helper LOG_PATH MARKER [--no-log]
#include <iostream>
#include <string_view>

#include "movie_step_map.hpp"
#include "qv/error_handler.hpp"
#include "qv/error_log_settings.hpp"
#include "qv/framework.hpp"

namespace {

constexpr int kUsageError = 2;
constexpr int kMainLine = 10;
constexpr int kFailingLine = 72;

class SilentConsole final : public qv::Console {
 public:
  void set_colour(std::string_view) override {}
  void clear() override {}
  void write(std::string_view) override {}
  void wait_key() override {}
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return kUsageError;
  SilentConsole console;
  qv::Runtime rt{console};
  qv::install_framework(rt);
  qv::install_error_handler(rt);
  qv::set_error_log_file(rt, argv[1]);
  if (argc > 3 && std::string_view(argv[3]) == "--no-log") rt.service<qv::ErrorLogSettings>().logging = false;
  qv::qv_on(rt);
  qv::test::load_movie_step_map(rt);

  // Left in the stream's buffer on purpose: ending the process must not lose it.
  std::cout << "before the error: " << argv[2] << '\n';
  qv::CallStack::Guard main_frame(rt.call_stack(), "MAIN");
  main_frame.line(kMainLine);
  qv::CallStack::Guard resistance(rt.call_stack(), qv::test::kMainFunction);
  resistance.line(kFailingLine);
  rt.raise(qv::argument_error(1081, argv[2]));
  return 0;
}
