/*
 * Connects the program to the FLTK kit and supplies multimedia error texts for the failure panel.
 */
#include <cstdio>
#include <cstdlib>

#include "qv/fltk_gui.hpp"
#include "window_kit.hpp"
#include "winmm.hpp"

namespace qv::movie {

namespace {
constexpr unsigned kLongestErrorText = 256;
}  // namespace

const std::string_view kWindowNeeds = "The window needs an X display (DISPLAY).";

bool install_window_kit(Runtime& rt) {
  if (install_fltk_gui(rt)) return true;
  const char* display = std::getenv("DISPLAY");
  std::fprintf(stderr, "movie-sample: cannot open the display \"%s\"; the movie window needs an X display\n",
               display ? display : "");
  return false;
}

std::string media_error_text(std::int64_t error) {
  char text[kLongestErrorText] = "";
  // Negative numbers such as CALLDLL32's -2000 are not multimedia errors; they skip the lookup and
  // leave the text empty.
  if (error > 0) mciGetErrorStringA(static_cast<unsigned>(error), text, sizeof text);
  return text;
}

}  // namespace qv::movie
