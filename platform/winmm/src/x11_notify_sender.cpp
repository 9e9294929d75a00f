// Notifications for X11 programs: a ClientMessage of type WINMM_NOTIFY sent to
// the callback window, data.l[0] the code and data.l[1] the device id.
#include <X11/Xlib.h>

#include <mutex>

#include "notification.hpp"
#include "x11_error_trap.hpp"

namespace winmm {
namespace {

constexpr const char* kNotifyAtomName = "WINMM_NOTIFY";
constexpr int kLongFormat = 32;
constexpr int kCodeSlot = 0;
constexpr int kDeviceSlot = 1;

// One connection for all notifications, opened on first use and kept.
struct Sender {
  std::mutex mutex;
  Display* display = nullptr;
  Atom atom = 0;
};

Sender& sender() {
  static Sender instance;
  return instance;
}

}  // namespace

void post_x11_notification(const Notification& notification) {
  Sender& s = sender();
  std::lock_guard<std::mutex> guard(s.mutex);
  if (s.display == nullptr) {
    s.display = XOpenDisplay(nullptr);
    if (s.display == nullptr) return;
    s.atom = XInternAtom(s.display, kNotifyAtomName, False);
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = static_cast<Window>(notification.window);
  event.xclient.message_type = s.atom;
  event.xclient.format = kLongFormat;
  event.xclient.data.l[kCodeSlot] = static_cast<long>(notification.code);
  event.xclient.data.l[kDeviceSlot] = static_cast<long>(notification.device_id);
  ErrorTrap trap(s.display);  // the window may be gone: that is the program's business
  XSendEvent(s.display, static_cast<Window>(notification.window), False, NoEventMask, &event);
}

}  // namespace winmm
