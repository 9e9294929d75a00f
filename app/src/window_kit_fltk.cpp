#include <cstdio>
#include <cstdlib>

#include "open_result.hpp"
#include "qv/fltk_gui.hpp"
#include "window_kit.hpp"
#include "winmm.hpp"
// Last: Xlib's macros (None, Status, ...) must not meet the headers above.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

namespace qv::movie {

namespace {

constexpr unsigned kLongestErrorText = 256;
constexpr int kMessageTextSize = 14;
constexpr int kMessageMargin = 8;

// Its label, wrapped and centred, kept off the edges.
class MessageBox : public Fl_Box {
 public:
  using Fl_Box::Fl_Box;
  void draw() override {
    draw_box();
    fl_font(labelfont(), labelsize());
    fl_color(labelcolor());
    fl_draw(label(), x() + kMessageMargin, y() + kMessageMargin, w() - 2 * kMessageMargin,
            h() - 2 * kMessageMargin, FL_ALIGN_CENTER | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
  }
};

// The reason the last open failed, in the video's rectangle; hidden once an open succeeds.
MessageBox* g_open_message = nullptr;

void show_open_result_in_window(std::int64_t handle, std::int64_t result) {
  Fl_Window* window = fl_find(static_cast<Window>(handle));
  if (window == nullptr) return;
  if (result == 0) {
    if (g_open_message != nullptr && g_open_message->visible()) {
      g_open_message->hide();
      window->redraw();
    }
    return;
  }
  char library_text[kLongestErrorText] = "";
  if (result > 0) mciGetErrorStringA(static_cast<unsigned>(result), library_text, sizeof library_text);
  if (g_open_message == nullptr) {
    Fl_Group* defining = Fl_Group::current();  // the box must not go into another group
    Fl_Group::current(nullptr);
    g_open_message = new MessageBox(FL_FLAT_BOX, kVideoLeft, kVideoTop, kVideoWidth, kVideoHeight, nullptr);
    Fl_Group::current(defining);
    g_open_message->color(fl_rgb_color(kMessageBackground[0], kMessageBackground[1], kMessageBackground[2]));
    g_open_message->labelcolor(FL_WHITE);
    g_open_message->labelsize(kMessageTextSize);
    window->add(g_open_message);
  }
  g_open_message->copy_label(open_failure_text(result, library_text).c_str());
  g_open_message->show();
  g_open_message->redraw();
}

}  // namespace

const std::string_view kWindowNeeds = "The window needs an X display (DISPLAY).";

bool install_window_kit(Runtime& rt) {
  if (install_fltk_gui(rt)) {
    open_result_display() = &show_open_result_in_window;
    return true;
  }
  const char* display = std::getenv("DISPLAY");
  std::fprintf(stderr, "movie-sample: cannot open the display \"%s\"; the movie window needs an X display\n",
               display ? display : "");
  return false;
}

}  // namespace qv::movie
