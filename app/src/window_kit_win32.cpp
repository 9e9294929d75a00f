#include <cstdio>

#include "qv/win32_gui.hpp"
#include "window_kit.hpp"

namespace qv::movie {

const std::string_view kWindowNeeds = "The window plays through the system's winmm.dll.";

bool install_window_kit(Runtime& rt) {
  if (install_win32_gui(rt)) return true;
  std::fprintf(stderr, "movie-sample: cannot set up the window kit (window class or winmm.dll)\n");
  return false;
}

}  // namespace qv::movie
