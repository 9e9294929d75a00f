#include "device_registry.h"

#include <gst/gst.h>

#include <algorithm>

#include "text_util.h"

namespace winmm {

DeviceRegistry& DeviceRegistry::instance() {
  // Never destroyed: tearing pipelines down during process exit races with
  // GStreamer's own shutdown, and the operating system frees everything.
  static DeviceRegistry* registry = new DeviceRegistry();
  return *registry;
}

MciError DeviceRegistry::startMediaFramework() {
  if (frameworkStarted_) return kOk;
  GError* error = nullptr;
  if (!gst_init_check(nullptr, nullptr, &error)) {
    g_clear_error(&error);
    return MCIERR_CANNOT_LOAD_DRIVER;
  }
  frameworkStarted_ = true;
  return kOk;
}

MediaDevice* DeviceRegistry::find(std::string_view name) const {
  for (const auto& device : devices_)
    if (equalsNoCase(device->name(), name)) return device.get();
  for (const auto& device : devices_)
    if (equalsNoCase(device->element(), name)) return device.get();
  return nullptr;
}

void DeviceRegistry::add(std::unique_ptr<MediaDevice> device) { devices_.push_back(std::move(device)); }

void DeviceRegistry::remove(const MediaDevice* device) {
  std::erase_if(devices_, [device](const auto& entry) { return entry.get() == device; });
}

void DeviceRegistry::removeAll() { devices_.clear(); }

void DeviceRegistry::pollAll() {
  for (const auto& device : devices_) device->poll();
}

}  // namespace winmm
