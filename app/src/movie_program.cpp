/*
 * Binds procedure names to their C++ functions and then starts the program through those names, so
 * registration must come before the run.
 */
#include "qv/movie/movie_program.hpp"

#include <vector>

#include "qv/movie/procedures.hpp"
#include "qv/runtime.hpp"

namespace qv::movie {

void register_movie_program(Runtime& rt) {
  FunctionRegistry& f = rt.functions();
  f.set("INIT_MAIN$", init_main);
  f.set("MAIN", main_procedure);
  f.set("R8555908324_1", main_resistance);
  f.set("MYOPEN", my_open);
  f.set("MYPLAY", my_play);
  f.set("MYPAUSE", my_pause);
  f.set("MYRESUME", my_resume);
  f.set("MYCLOSE", my_close);
  f.set("WIN32EVENTS", win32_events);
  f.set("STARTSERVER", start_server);
}

void run_movie_program(Runtime& rt, std::span<const std::string> arguments) {
  // The step map is loaded before MAIN so that an error in MAIN can already be named.
  rt.call("INIT_MAIN$", {});
  std::vector<Value> args(arguments.begin(), arguments.end());
  rt.call("MAIN", args);
}

}  // namespace qv::movie
