#include "device_registry.hpp"

#include <gst/gst.h>

#include <algorithm>

#include "text_util.hpp"

namespace winmm {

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
  for (const auto& device : devices_)
    if (equals_no_case(device->element(), name)) return device.get();
  return nullptr;
}

void DeviceRegistry::add(std::unique_ptr<MediaDevice> device) { devices_.push_back(std::move(device)); }

void DeviceRegistry::remove(const MediaDevice* device) {
  std::erase_if(devices_, [device](const auto& entry) { return entry.get() == device; });
}

void DeviceRegistry::remove_all() { devices_.clear(); }

void DeviceRegistry::poll_all() {
  for (const auto& device : devices_) device->poll();
}

}  // namespace winmm
