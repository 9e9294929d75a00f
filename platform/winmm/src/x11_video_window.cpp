// X11 version of VideoWindow: an outer child window of the caller's window
// (placed by "put window") holding an inner window (the "destination") that
// the video sink draws into. The library keeps its own display connection.
#include <X11/Xlib.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "video_window.hpp"
#include "x11_error_trap.hpp"

namespace winmm {
namespace {

constexpr unsigned kNoBorder = 0;
constexpr std::int64_t kMinimumExtent = 1;  // X windows cannot be empty
constexpr unsigned long kMessageBackground = 0x303040;  // dark slate: clearly not a black picture
constexpr const char* kMessageFont = "fixed";
constexpr int kMessageMargin = 6;
constexpr int kFallbackLineHeight = 14;
constexpr int kFallbackCharWidth = 7;

// Zero and negative sizes become 1, because the X server rejects an empty window; the upper bound
// keeps sizes inside the range of X coordinates.
unsigned extent(std::int64_t value) {
  return static_cast<unsigned>(std::clamp<std::int64_t>(value, kMinimumExtent, INT16_MAX));
}

// X carries positions as signed 16-bit numbers, so a larger value would wrap to another place;
// 40000 becomes 32767 instead.
int coordinate(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, INT16_MIN, INT16_MAX));
}

// Owns the display connection and both windows. Requests are made under an ErrorTrap, whose
// destructor syncs the connection, so they reach the server before the method returns.
class X11VideoWindow final : public VideoWindow {
 public:
  X11VideoWindow(Display* display, Window outer, Window inner)
      : display_(display), outer_(outer), inner_(inner) {
    // Registered so that errors about these windows are swallowed even when they arrive on another
    // connection, such as the video sink's.
    ErrorFilter::instance().add_window(outer_);
    ErrorFilter::instance().add_window(inner_);
  }

  ~X11VideoWindow() override {
    {
      // The inner scope matters: the trap's destructor still syncs on the display, so it must end
      // before XCloseDisplay. Destroying the outer window takes the inner one with it.
      ErrorTrap trap(display_);  // the parent may already be gone
      XDestroyWindow(display_, outer_);
    }
    XCloseDisplay(display_);
    // Unregistered last, so errors about the windows are still filtered while they are being
    // destroyed.
    ErrorFilter::instance().remove_window(outer_);
    ErrorFilter::instance().remove_window(inner_);
  }

  X11VideoWindow(const X11VideoWindow&) = delete;
  X11VideoWindow& operator=(const X11VideoWindow&) = delete;

  void place(const Rect& window) override {
    ErrorTrap trap(display_);
    XMoveResizeWindow(display_, outer_, coordinate(window.x), coordinate(window.y),
                      extent(window.width), extent(window.height));
  }

  void set_destination(const Rect& destination) override {
    ErrorTrap trap(display_);
    XMoveResizeWindow(display_, inner_, coordinate(destination.x), coordinate(destination.y),
                      extent(destination.width), extent(destination.height));
    // Kept because paint_message sizes its pixmap from it. A visible message is painted again, as
    // the old pixmap would be tiled or cut off in a window of another size.
    destination_ = destination;
    if (!message_.empty()) paint_message();
  }

  void show_message(const std::string& text) override {
    message_ = text;
    ErrorTrap trap(display_);
    if (message_.empty()) {
      // Replaces the message pixmap with plain black. Changing the background does not redraw
      // anything by itself, so the clear is what removes the text.
      XSetWindowBackground(display_, inner_, BlackPixel(display_, DefaultScreen(display_)));
      XClearWindow(display_, inner_);
      return;
    }
    paint_message();
  }

  void show(bool visible) override {
    ErrorTrap trap(display_);
    if (visible)
      XMapWindow(display_, outer_);
    else
      XUnmapWindow(display_, outer_);
  }

  // The sink gets the inner window, so set_destination can move the picture without moving the
  // outer window.
  std::uintptr_t render_target() const override { return inner_; }

  // The text goes into a pixmap that becomes the window's background, so the
  // server repaints it on exposure without an event loop here.
  void paint_message() {
    // Opens no ErrorTrap of its own: both callers hold one, and since the filter remembers a
    // single display, ending a nested trap would switch off the caller's.
    const int screen = DefaultScreen(display_);
    const unsigned width = extent(destination_.width);
    const unsigned height = extent(destination_.height);
    const Pixmap pixmap = XCreatePixmap(display_, inner_, width, height,
                                        static_cast<unsigned>(DefaultDepth(display_, screen)));
    const GC gc = XCreateGC(display_, pixmap, 0, nullptr);
    XSetForeground(display_, gc, kMessageBackground);
    XFillRectangle(display_, pixmap, gc, 0, 0, width, height);
    XSetForeground(display_, gc, WhitePixel(display_, screen));
    XFontStruct* font = XLoadQueryFont(display_, kMessageFont);
    if (font != nullptr) XSetFont(display_, gc, font->fid);
    // Without the font the GC keeps its default one, and the fallback sizes stand in for real
    // measurements.
    const int line_height = font != nullptr ? font->ascent + font->descent : kFallbackLineHeight;
    const auto lines = wrap(message_, font, static_cast<int>(width) - 2 * kMessageMargin);
    // Centres the block of lines; y is the baseline of the first. With height 100 and two fallback
    // lines of 14, it is (100 - 28) / 2 + 14 = 50, and the next is 64. Too many lines make the
    // start negative, cutting off the top and bottom.
    int y = (static_cast<int>(height) - static_cast<int>(lines.size()) * line_height) / 2 +
            (font != nullptr ? font->ascent : line_height);
    for (const std::string& line : lines) {
      XDrawString(display_, pixmap, gc, kMessageMargin, y, line.c_str(), static_cast<int>(line.size()));
      y += line_height;
    }
    if (font != nullptr) XFreeFont(display_, font);
    XFreeGC(display_, gc);
    XSetWindowBackgroundPixmap(display_, inner_, pixmap);
    XFreePixmap(display_, pixmap);  // the window keeps its own reference
    XClearWindow(display_, inner_);
    XFlush(display_);
  }

  // Breaks text into lines at blanks so that each fits width pixels.
  static std::vector<std::string> wrap(const std::string& text, XFontStruct* font, int width) {
    // Measures in pixels, with the real font when there is one and a fixed width per byte
    // otherwise.
    const auto measure = [font](const std::string& line) {
      return font != nullptr ? XTextWidth(font, line.c_str(), static_cast<int>(line.size()))
                             : static_cast<int>(line.size()) * kFallbackCharWidth;
    };
    std::vector<std::string> lines;
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find(' ', start);
      if (end == std::string::npos) end = text.size();
      const std::string word = text.substr(start, end - start);
      const std::string joined = line.empty() ? word : line + " " + word;
      // At fallback width, "one two three" in 70 pixels gives "one two" (49), since adding "three"
      // would need 91. A word too wide by itself still gets a line of its own, as an empty line is
      // never pushed.
      if (!line.empty() && measure(joined) > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = joined;
      }
      // Steps over the blank; after the last word this passes the end of the text and stops the
      // loop.
      start = end + 1;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
  }

  std::string display_name() const override { return DisplayString(display_); }

 private:
  Display* display_;
  Window outer_;
  Window inner_;
  Rect destination_{0, 0, kMinimumExtent, kMinimumExtent};
  std::string message_;
};

Window create_black_window(Display* display, Window parent, const Rect& rect) {
  const unsigned long black = BlackPixel(display, DefaultScreen(display));
  return XCreateSimpleWindow(display, parent, coordinate(rect.x), coordinate(rect.y), extent(rect.width),
                             extent(rect.height), kNoBorder, black, black);
}

}  // namespace

// On failure out is left untouched and the connection is closed again.
MciError create_video_window(std::uint64_t parent, const Rect& rect, std::unique_ptr<VideoWindow>& out) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return MCIERR_CREATEWINDOW;
  Window outer = 0;
  Window inner = 0;
  bool failed = false;
  {
    ErrorTrap trap(display);
    XWindowAttributes attributes;
    const Window parent_window = static_cast<Window>(parent);
    // Checks the parent before creating anything, so a stale or foreign window id ends in an error
    // return.
    if (XGetWindowAttributes(display, parent_window, &attributes) != 0 && !trap.failed()) {
      outer = create_black_window(display, parent_window, rect);
      inner = create_black_window(display, outer, Rect{0, 0, rect.width, rect.height});
      XMapWindow(display, inner);  // the outer window alone decides visibility
    }
    // Xlib picks window ids on the client side, so a nonzero outer does not prove that the server
    // created it. The failed() call syncs and collects late errors from the creation and mapping
    // requests.
    failed = outer == 0 || trap.failed();
    if (failed && outer != 0) XDestroyWindow(display, outer);
  }
  if (failed) {
    XCloseDisplay(display);
    return MCIERR_CREATEWINDOW;
  }
  // From here the object owns the connection and the windows, and its destructor releases them.
  out = std::make_unique<X11VideoWindow>(display, outer, inner);
  return kOk;
}

}  // namespace winmm
