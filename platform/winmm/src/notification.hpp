// Completion notifications ("notify"): what is sent, and how it leaves.
#pragma once

#include <cstdint>
#include <vector>

namespace winmm {

// The documented reasons a notification gives.
enum NotifyCode : unsigned {
  kNotifySuccessful = 0x1,
  kNotifySuperseded = 0x2,
  kNotifyAborted = 0x4,
  kNotifyFailure = 0x8,
};

struct Notification {
  std::uintptr_t window = 0;  // the callback window given with the command; 0: none
  unsigned code = kNotifySuccessful;
  unsigned device_id = 0;
};

// Hands each notification to the program's hook, if one is set, and posts it
// to its window, if it has one. Called without the library's lock held, as
// the hook may send commands.
void deliver_notifications(const std::vector<Notification>& notifications);

// Posts one notification as a client message to an X11 window (x11_notify_sender.cpp).
void post_x11_notification(const Notification& notification);

}  // namespace winmm
