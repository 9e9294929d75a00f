#include "command_executor.h"

namespace winmm {
namespace {

MciError openDevice(const Command& command, DeviceRegistry& registry, std::string& reply) {
  const std::string& name = command.open.alias.empty() ? command.open.element : command.open.alias;
  if (registry.find(name) != nullptr) return MCIERR_DEVICE_OPEN;
  std::unique_ptr<MediaDevice> device;
  if (const MciError error = MediaDevice::open(command.open, name, registry.nextId(), device); error != kOk)
    return error;
  reply = std::to_string(device->id());
  registry.add(std::move(device));
  return kOk;
}

MciError closeDevice(const Command& command, DeviceRegistry& registry) {
  if (command.all) {
    registry.removeAll();
    return kOk;
  }
  MediaDevice* device = registry.find(command.device);
  if (device == nullptr) return MCIERR_INVALID_DEVICE_NAME;
  registry.remove(device);
  return kOk;
}

MciError runOnDevice(const Command& command, MediaDevice& device, std::string& reply) {
  switch (command.verb) {
    case Verb::Play: return device.play(command.from, command.to);
    case Verb::Pause: return device.pause();
    case Verb::Resume: return device.resume();
    case Verb::Stop: return device.stop();
    case Verb::Seek: return device.seek(command.seekTarget, command.seekPosition);
    case Verb::Status: return device.status(command.statusItem, reply);
    case Verb::Set: device.setTimeFormat(command.timeFormat); return kOk;
    case Verb::Put: return device.put(command.rectKind, command.rect);
    case Verb::Where: return device.where(command.rectKind, reply);
    case Verb::Window: device.showWindow(command.show); return kOk;
    case Verb::Open:
    case Verb::Close: break;
  }
  return MCIERR_INTERNAL;
}

}  // namespace

MciError executeCommand(const Command& command, DeviceRegistry& registry, std::string& reply) {
  if (command.verb == Verb::Open) return openDevice(command, registry, reply);
  if (command.verb == Verb::Close) return closeDevice(command, registry);
  MediaDevice* device = registry.find(command.device);
  if (device == nullptr) return MCIERR_INVALID_DEVICE_NAME;
  return runOnDevice(command, *device, reply);
}

}  // namespace winmm
