/*
 * Keeps one process-wide hook with its user pointer, and hands each notification first to that
 * hook and then, as an X11 message, to the notification's window.
 */
#include "notification.hpp"

#include <mutex>

#include "winmm.hpp"

namespace winmm {
namespace {

struct HookSlot {
  std::mutex mutex;
  WinmmNotifyHook hook = nullptr;
  void* user = nullptr;
};

HookSlot& hook_slot() {
  static HookSlot slot;
  return slot;
}

}  // namespace

void deliver_notifications(const std::vector<Notification>& notifications) {
  if (notifications.empty()) return;
  WinmmNotifyHook hook = nullptr;
  void* user = nullptr;
  {
    // Copies hook and user as a pair, then drops the lock before calling: a hook that calls
    // winmm_set_notify_hook would otherwise deadlock on this non-recursive mutex.
    std::lock_guard<std::mutex> guard(hook_slot().mutex);
    hook = hook_slot().hook;
    user = hook_slot().user;
  }
  for (const Notification& notification : notifications) {
    if (hook != nullptr)
      hook(reinterpret_cast<void*>(notification.window), notification.code, notification.device_id, user);
    if (notification.window != 0) post_x11_notification(notification);
  }
}

}  // namespace winmm

extern "C" void winmm_set_notify_hook(WinmmNotifyHook hook, void* user) {
  std::lock_guard<std::mutex> guard(winmm::hook_slot().mutex);
  winmm::hook_slot().hook = hook;
  winmm::hook_slot().user = user;
}
