#include <cstdio>
#include <cstdlib>

#include "qv/fltk_gui.hpp"
#include "window_kit.hpp"

namespace qv::movie {

const std::string_view kWindowNeeds = "The window needs an X display (DISPLAY).";

bool install_window_kit(Runtime& rt) {
  if (install_fltk_gui(rt)) return true;
  const char* display = std::getenv("DISPLAY");
  std::fprintf(stderr, "movie-sample: cannot open the display \"%s\"; the movie window needs an X display\n",
               display ? display : "");
  return false;
}

}  // namespace qv::movie
