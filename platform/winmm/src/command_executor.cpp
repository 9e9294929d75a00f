#include "command_executor.hpp"

namespace winmm {
namespace {

MciError open_device(const Command& command, DeviceRegistry& registry, std::string& reply) {
  const std::string& name = command.open.alias.empty() ? command.open.element : command.open.alias;
  if (registry.find(name) != nullptr) return MCIERR_DEVICE_OPEN;
  std::unique_ptr<MediaDevice> device;
  if (const MciError error = MediaDevice::open(command.open, name, registry.next_id(), device); error != kOk)
    return error;
  reply = std::to_string(device->id());
  registry.add(std::move(device));
  return kOk;
}

MciError close_device(const Command& command, DeviceRegistry& registry) {
  if (command.all) {
    registry.remove_all();
    return kOk;
  }
  MediaDevice* device = registry.find(command.device);
  if (device == nullptr) return MCIERR_INVALID_DEVICE_NAME;
  registry.remove(device);
  return kOk;
}

MciError run_on_device(const Command& command, MediaDevice& device, std::string& reply) {
  switch (command.verb) {
    case Verb::Play: return device.play(command.from, command.to);
    case Verb::Pause: return device.pause();
    case Verb::Resume: return device.resume();
    case Verb::Stop: return device.stop();
    case Verb::Seek: return device.seek(command.seek_target, command.seek_position);
    case Verb::Status: return device.status(command.status_item, reply);
    case Verb::Set: device.set_time_format(command.time_format); return kOk;
    case Verb::Put: return device.put(command.rect_kind, command.rect);
    case Verb::Where: return device.where(command.rect_kind, reply);
    case Verb::Window: device.show_window(command.show); return kOk;
    case Verb::Open:
    case Verb::Close: break;
  }
  return MCIERR_INTERNAL;
}

}  // namespace

MciError execute_command(const Command& command, DeviceRegistry& registry, std::string& reply) {
  if (command.verb == Verb::Open) return open_device(command, registry, reply);
  if (command.verb == Verb::Close) return close_device(command, registry);
  MediaDevice* device = registry.find(command.device);
  if (device == nullptr) return MCIERR_INVALID_DEVICE_NAME;
  return run_on_device(command, *device, reply);
}

}  // namespace winmm
