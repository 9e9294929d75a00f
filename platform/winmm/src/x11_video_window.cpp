// X11 version of VideoWindow: an outer child window of the caller's window
// (placed by "put window") holding an inner window (the "destination") that
// the video sink draws into. The library keeps its own display connection.
#include <X11/Xlib.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "video_window.hpp"

namespace winmm {
namespace {

constexpr unsigned kNoBorder = 0;
constexpr std::int64_t kMinimumExtent = 1;  // X windows cannot be empty

unsigned extent(std::int64_t value) {
  return static_cast<unsigned>(std::clamp<std::int64_t>(value, kMinimumExtent, INT16_MAX));
}

int coordinate(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, INT16_MIN, INT16_MAX));
}

// Xlib reports errors through one process-wide handler without user data,
// so the filter's state is the one static object of this file. It swallows
// (1) errors on our connection while an ErrorTrap is active, so a stale or
// foreign window id yields an error number, and (2) errors about our video
// windows from any connection, e.g. the video sink drawing after the
// caller destroyed the parent; Xlib's default handler would end the process.
// Every other error goes to the handler that was installed before.
class ErrorFilter {
 public:
  static ErrorFilter& instance() {
    static ErrorFilter filter;
    return filter;
  }

  void install() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (installed_) return;
    previous_ = XSetErrorHandler(&ErrorFilter::on_error);
    installed_ = true;
  }

  void trap(Display* display) {
    std::lock_guard<std::mutex> guard(mutex_);
    trapped_ = display;
    trap_failed_ = false;
  }

  bool release() {
    std::lock_guard<std::mutex> guard(mutex_);
    trapped_ = nullptr;
    return trap_failed_;
  }

  void add_window(XID window) {
    std::lock_guard<std::mutex> guard(mutex_);
    windows_.push_back(window);
  }

  void remove_window(XID window) {
    std::lock_guard<std::mutex> guard(mutex_);
    std::erase(windows_, window);
  }

 private:
  static int on_error(Display* display, XErrorEvent* event) {
    ErrorFilter& self = instance();
    XErrorHandler previous = nullptr;
    {
      std::lock_guard<std::mutex> guard(self.mutex_);
      if (display == self.trapped_) {
        self.trap_failed_ = true;
        return 0;
      }
      if (std::find(self.windows_.begin(), self.windows_.end(), event->resourceid) != self.windows_.end())
        return 0;
      previous = self.previous_;
    }
    return previous != nullptr ? previous(display, event) : 0;
  }

  std::mutex mutex_;
  bool installed_ = false;
  XErrorHandler previous_ = nullptr;
  Display* trapped_ = nullptr;
  bool trap_failed_ = false;
  std::vector<XID> windows_;
};

// Collects X errors of our connection for its lifetime (see ErrorFilter).
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display) : display_(display) {
    XSync(display_, False);
    ErrorFilter::instance().install();
    ErrorFilter::instance().trap(display_);
  }
  ~ErrorTrap() {
    XSync(display_, False);
    ErrorFilter::instance().release();
  }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  // True when a request made under this trap failed.
  bool failed() {
    XSync(display_, False);
    ErrorFilter& filter = ErrorFilter::instance();
    const bool failed_now = filter.release();
    filter.trap(display_);
    failed_ = failed_ || failed_now;
    return failed_;
  }

 private:
  Display* display_;
  bool failed_ = false;
};

class X11VideoWindow final : public VideoWindow {
 public:
  X11VideoWindow(Display* display, Window outer, Window inner)
      : display_(display), outer_(outer), inner_(inner) {
    ErrorFilter::instance().add_window(outer_);
    ErrorFilter::instance().add_window(inner_);
  }

  ~X11VideoWindow() override {
    {
      ErrorTrap trap(display_);  // the parent may already be gone
      XDestroyWindow(display_, outer_);
    }
    XCloseDisplay(display_);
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
  }

  void show(bool visible) override {
    ErrorTrap trap(display_);
    if (visible)
      XMapWindow(display_, outer_);
    else
      XUnmapWindow(display_, outer_);
  }

  std::uintptr_t render_target() const override { return inner_; }

  std::string display_name() const override { return DisplayString(display_); }

 private:
  Display* display_;
  Window outer_;
  Window inner_;
};

Window create_black_window(Display* display, Window parent, const Rect& rect) {
  const unsigned long black = BlackPixel(display, DefaultScreen(display));
  return XCreateSimpleWindow(display, parent, coordinate(rect.x), coordinate(rect.y), extent(rect.width),
                             extent(rect.height), kNoBorder, black, black);
}

}  // namespace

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
    if (XGetWindowAttributes(display, parent_window, &attributes) != 0 && !trap.failed()) {
      outer = create_black_window(display, parent_window, rect);
      inner = create_black_window(display, outer, Rect{0, 0, rect.width, rect.height});
      XMapWindow(display, inner);  // the outer window alone decides visibility
    }
    failed = outer == 0 || trap.failed();
    if (failed && outer != 0) XDestroyWindow(display, outer);
  }
  if (failed) {
    XCloseDisplay(display);
    return MCIERR_CREATEWINDOW;
  }
  out = std::make_unique<X11VideoWindow>(display, outer, inner);
  return kOk;
}

}  // namespace winmm
