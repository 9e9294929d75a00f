// winmm_play: plays one file through the library, in a window of its own, the way the movie
// program does: open with the window as parent, put the video window into a rectangle, play to
// the end. For measuring the library (bench/winmm_playback_bench.sh) and for trying a file by hand.
// Usage: winmm_play FILE [WIDTH HEIGHT]     (default 400 x 300; needs DISPLAY)
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "winmm.hpp"

namespace {

constexpr int kDefaultWidth = 400;
constexpr int kDefaultHeight = 300;
constexpr unsigned kReplyLength = 256;

bool send(const std::string& command) {
  const MCIERROR error = mciSendStringA(command.c_str(), nullptr, 0, nullptr);
  if (error == 0) return true;
  char text[kReplyLength] = "";
  mciGetErrorStringA(error, text, sizeof text);
  std::fprintf(stderr, "winmm_play: %s: error %u: %s\n", command.c_str(), error, text);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: winmm_play FILE [WIDTH HEIGHT]\n");
    return 2;
  }
  const int width = argc == 4 ? std::atoi(argv[2]) : kDefaultWidth;
  const int height = argc == 4 ? std::atoi(argv[3]) : kDefaultHeight;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "winmm_play: no X display\n");
    return 1;
  }
  const unsigned long black = BlackPixel(display, DefaultScreen(display));
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                                            static_cast<unsigned>(height), 0, black, black);
  XStoreName(display, window, "winmm_play");
  XMapWindow(display, window);
  XSync(display, False);
  const std::string size = std::to_string(width) + " " + std::to_string(height);
  const bool played = send("open \"" + std::string(argv[1]) + "\" alias v style child parent " +
                           std::to_string(window)) &&
                      send("put v window client at 0 0 " + size) && send("play v wait") && send("close v");
  XDestroyWindow(display, window);
  XCloseDisplay(display);
  return played ? 0 : 1;
}
