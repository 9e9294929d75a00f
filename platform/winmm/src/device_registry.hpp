// The library's only state: the open devices and the media framework's
// start-up. One instance per process, reached through instance().
#pragma once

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

  // Held by each exported call for its whole run.
  std::mutex& lock() { return mutex_; }

  // Starts the media framework on first use.
  MciError start_media_framework();

  // The device with this alias, or else with this file name; null if none.
  MediaDevice* find(std::string_view name) const;
  unsigned next_id() { return next_id_++; }
  void add(std::unique_ptr<MediaDevice> device);
  void remove(const MediaDevice* device);
  void remove_all();
  // Lets every device take in its pipeline's news (end of stream, errors).
  void poll_all();

 private:
  DeviceRegistry() = default;

  std::mutex mutex_;
  std::vector<std::unique_ptr<MediaDevice>> devices_;
  unsigned next_id_ = 1;  // device ids start at 1, as "open" reports them
  bool framework_started_ = false;
};

}  // namespace winmm
