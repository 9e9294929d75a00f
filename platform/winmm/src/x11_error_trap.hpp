// Keeps X errors about the library's own requests and windows from ending
// the process (Xlib's default handler exits).
#pragma once

#include <X11/Xlib.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace winmm {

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

}  // namespace winmm
