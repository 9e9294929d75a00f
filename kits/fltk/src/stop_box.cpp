/*
 * Shows a message in a window sized to fit it and runs its own event loop until that window is
 * hidden. The text is measured first, since the window's size and the button's place follow from
 * it. The widgets are locals declared after the window, so they are destroyed before it and take
 * themselves out of it.
 */
#include "stop_box.hpp"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <string>

#include "x11_frame_hints.hpp"

namespace qv::fltk {

namespace {

constexpr int kMargin = 12;
constexpr int kIconSize = 40;
constexpr int kMinTextWidth = 240;
constexpr int kMaxTextWidth = 640;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr int kTextSize = 14;
constexpr Fl_Color kStopRed = 0xC8101000;  // FLTK's RGB colour form: 0xRRGGBB00

// A red octagon with a white bar: the stop sign.
class StopIcon final : public Fl_Widget {
 public:
  StopIcon(int x, int y) : Fl_Widget(x, y, kIconSize, kIconSize) {}

 private:
  void draw() override {
    const int c = kIconSize / 3;  // the cut corners
    const int x0 = x(), y0 = y(), s = kIconSize;
    fl_color(kStopRed);
    fl_begin_polygon();
    fl_vertex(x0 + c, y0);
    fl_vertex(x0 + s - c, y0);
    fl_vertex(x0 + s, y0 + c);
    fl_vertex(x0 + s, y0 + s - c);
    fl_vertex(x0 + s - c, y0 + s);
    fl_vertex(x0 + c, y0 + s);
    fl_vertex(x0, y0 + s - c);
    fl_vertex(x0, y0 + c);
    fl_end_polygon();
    const int bar = s / 8;
    fl_color(FL_WHITE);
    // For the 40 pixel icon `bar` is 5, half the height: the bar is 24 wide and 10 high, 8 in and
    // 15 down.
    fl_rectf(x0 + s / 5, y0 + s / 2 - bar, s - 2 * (s / 5), 2 * bar);
  }
};

void close_box(Fl_Widget* widget, void*) { widget->window()->hide(); }

}  // namespace

void show_stop_box(std::string_view text, std::string_view title) {
  const std::string message(text);
  const std::string caption(title);
  // fl_measure() uses the current font, which must match the label's for the wrapping to agree.
  fl_font(FL_HELVETICA, kTextSize);
  // `tw` goes in as the wrap width and comes back as the width used.
  int tw = kMaxTextWidth, th = 0;
  fl_measure(message.c_str(), tw, th, 0);
  tw = std::clamp(tw, kMinTextWidth, kMaxTextWidth);
  th = std::max(th, kIconSize);

  // A short one-line message gets 240 by 40 for its text, so the box is 316 by 102.
  const int width = 3 * kMargin + kIconSize + tw;
  const int height = 3 * kMargin + th + kButtonHeight;
  Fl_Window box(width, height);
  box.copy_label(caption.c_str());
  StopIcon icon(kMargin, kMargin);
  Fl_Box body(2 * kMargin + kIconSize, kMargin, tw, th);
  body.copy_label(message.c_str());
  body.labelsize(kTextSize);
  body.align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_WRAP);
  Fl_Return_Button ok(width - kMargin - kButtonWidth, height - kMargin - kButtonHeight, kButtonWidth, kButtonHeight,
                      "OK");
  ok.callback(close_box);
  box.end();
  box.callback(close_box);
  // Modal within the program, owned by its first window (FLTK makes modal windows transient for it).
  box.set_modal();
  box.hotspot(&ok);
  box.show();
  keep_above(fl_display, fl_xid(&box));
  while (box.shown()) Fl::wait();
}

}  // namespace qv::fltk
