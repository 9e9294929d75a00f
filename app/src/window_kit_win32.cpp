/*
 * Connects the program to the Windows user interface kit and takes multimedia error texts from the
 * system.
 */
#include <windows.h>
// After windows.h:
#include <mmsystem.h>

#include <cstdio>

#include "qv/win32_gui.hpp"
#include "window_kit.hpp"

namespace qv::movie {

namespace {
constexpr unsigned kLongestErrorText = 256;
}  // namespace

const std::string_view kWindowNeeds = "The window plays through the system's winmm.dll.";

bool install_window_kit(Runtime& rt) {
  if (install_win32_gui(rt)) return true;
  std::fprintf(stderr, "movie-sample: cannot set up the window kit (window class or winmm.dll)\n");
  return false;
}

std::string media_error_text(std::int64_t error) {
  char text[kLongestErrorText] = "";
  // Only positive numbers are looked up, so -2000 from CALLDLL32 gives the empty text that the
  // buffer starts with.
  if (error > 0) mciGetErrorStringA(static_cast<MCIERROR>(error), text, sizeof text);
  return text;
}

}  // namespace qv::movie
