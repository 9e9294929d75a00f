#include "device_registry.hpp"

#include <gst/gst.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "text_util.hpp"

namespace winmm {
namespace {

// Bus news wakes waiters at once; this bound only covers a wake-up that
// slipped in between a check and the wait.
constexpr std::chrono::milliseconds kNewsWaitLimit{100};

}  // namespace

DeviceRegistry& DeviceRegistry::instance() {
  // Never destroyed: tearing pipelines down during process exit races with
  // GStreamer's own shutdown, and the operating system frees everything.
  static DeviceRegistry* registry = new DeviceRegistry();
  return *registry;
}

MciError DeviceRegistry::start_media_framework() {
  if (framework_started_) return kOk;
  GError* error = nullptr;
  if (!gst_init_check(nullptr, nullptr, &error)) {
    g_clear_error(&error);
    return MCIERR_CANNOT_LOAD_DRIVER;
  }
  framework_started_ = true;
  return kOk;
}

MediaDevice* DeviceRegistry::find(std::string_view name) const {
  for (const auto& device : devices_)
    if (equals_no_case(device->name(), name)) return device.get();
  return nullptr;
}

MediaDevice* DeviceRegistry::find(unsigned id) const {
  for (const auto& device : devices_)
    if (device->id() == id) return device.get();
  return nullptr;
}

void DeviceRegistry::add(std::unique_ptr<MediaDevice> device) { devices_.push_back(std::move(device)); }

void DeviceRegistry::remove(const MediaDevice* device) {
  const auto found = std::find_if(devices_.begin(), devices_.end(),
                                  [device](const auto& entry) { return entry.get() == device; });
  if (found == devices_.end()) return;
  (*found)->end_pending_notification(kNotifyAborted);
  (*found)->take_notifications(orphaned_);
  devices_.erase(found);
}

void DeviceRegistry::remove_all() {
  while (!devices_.empty()) remove(devices_.back().get());
}

void DeviceRegistry::poll_all() {
  for (const auto& device : devices_) device->poll();
  std::vector<const MediaDevice*> finished;
  for (const auto& device : devices_)
    if (device->auto_opened() && device->mode() != Mode::Playing && device->mode() != Mode::Paused)
      finished.push_back(device.get());
  for (const MediaDevice* device : finished) remove(device);
}

void DeviceRegistry::take_notifications(std::vector<Notification>& out) {
  out.insert(out.end(), orphaned_.begin(), orphaned_.end());
  orphaned_.clear();
  for (const auto& device : devices_) device->take_notifications(out);
}

void DeviceRegistry::wait_for_news(std::unique_lock<std::mutex>& held) { changed_.wait_for(held, kNewsWaitLimit); }

bool DeviceRegistry::has_watched_plays() const {
  return std::any_of(devices_.begin(), devices_.end(),
                     [](const auto& device) { return device->has_pending_notification() || device->auto_opened(); });
}

void DeviceRegistry::ensure_monitor() {
  if (monitor_started_) {
    signal();  // it may be asleep with nothing to watch
    return;
  }
  monitor_started_ = true;
  std::thread([this] { monitor(); }).detach();
}

// While a play is watched, the bus wakes it and a short bound covers a missed
// wake-up; with nothing to watch it sleeps until a command or the bus wakes it.
void DeviceRegistry::monitor() {
  std::unique_lock<std::mutex> held(mutex_);
  for (;;) {
    if (has_watched_plays())
      wait_for_news(held);
    else
      changed_.wait(held);
    poll_all();
    std::vector<Notification> notifications;
    take_notifications(notifications);
    held.unlock();
    deliver_notifications(notifications);
    held.lock();
  }
}

}  // namespace winmm
