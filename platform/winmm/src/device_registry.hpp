// The library's only state: the open devices, the media framework's start-up
// and the thread that finishes plays nobody waits for. One instance per
// process, reached through instance().
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "media_device.hpp"

namespace winmm {

class DeviceRegistry {
 public:
  static DeviceRegistry& instance();

  // Held by each exported call for its whole run, except while "wait" waits.
  std::mutex& lock() { return mutex_; }

  // Starts the media framework on first use.
  MciError start_media_framework();

  // The device with this name (its alias, or its file name when it has none).
  MediaDevice* find(std::string_view name) const;
  MediaDevice* find(unsigned id) const;
  const std::vector<std::unique_ptr<MediaDevice>>& devices() const { return devices_; }
  unsigned next_id() { return next_id_++; }
  void add(std::unique_ptr<MediaDevice> device);
  // Closing aborts the device's pending notification.
  void remove(const MediaDevice* device);
  void remove_all();
  // Lets every device take in its pipeline's news; closes auto-opened
  // devices whose play has ended.
  void poll_all();
  void take_notifications(std::vector<Notification>& out);

  // Wakes waiters; safe from any thread, without the lock.
  void signal() { changed_.notify_all(); }
  // Waits (lock released meanwhile) until a device has news or a short time
  // has passed. The caller holds lock.
  void wait_for_news(std::unique_lock<std::mutex>& held);
  // Starts the thread that delivers notifications and closes auto-opened
  // devices when nobody sends commands, or wakes it when it sleeps.
  void ensure_monitor();

 private:
  DeviceRegistry() = default;
  void monitor();
  // A play that the monitor must finish: a pending notification or an auto-opened device.
  bool has_watched_plays() const;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::unique_ptr<MediaDevice>> devices_;
  std::vector<Notification> orphaned_;  // notifications of closed devices
  unsigned next_id_ = 1;  // device ids start at 1, as "open" reports them
  bool framework_started_ = false;
  bool monitor_started_ = false;
};

}  // namespace winmm
