/*
 * Routes a parsed command to its target: the registry, one named device, or the open devices in
 * turn. Open, close and sysinfo are settled against the registry itself, while other verbs find
 * their device first and then pass through run_with_notification, which wraps run_on_device. That
 * wrapper ends an older pending notification before the command runs and sends or stores the new
 * one afterwards. The registry owns the devices, so the raw pointers used here hold only until the
 * device is removed.
 */
#include "command_executor.hpp"

#include <filesystem>

namespace winmm {
namespace {

// The name a new device gets, and whether it clashes with an open one.
MciError open_device(const Command& command, DeviceRegistry& registry, std::string& reply,
                     MediaDevice** opened = nullptr) {
  const bool aliased = !command.open.alias.empty();
  const std::string& name = aliased ? command.open.alias : command.open.element;
  // The name is checked before the file is touched. Without an alias the file name serves as the
  // name, so opening the same element twice is refused until the first device is closed or an
  // alias is given.
  if (registry.find(name) != nullptr) return aliased ? MCIERR_DUPLICATE_ALIAS : MCIERR_DEVICE_OPEN;
  std::optional<DeviceType> type = command.open.type;
  if (!type) type = device_type_for_file(command.open.element);
  if (!type) return MCIERR_EXTENSION_NOT_FOUND;
  std::unique_ptr<MediaDevice> device;
  // The callback keeps a reference to the registry, so the registry has to outlive the device.
  const MciError error = MediaDevice::open(command.open, *type, name, registry.next_id(),
                                           [&registry] { registry.signal(); }, device);
  if (error != kOk) return error;
  // The id and the raw pointer are taken before the move below, which leaves device null. The
  // object itself stays where it is, so the caller's pointer remains good.
  reply = std::to_string(device->id());
  if (opened != nullptr) *opened = device.get();
  registry.add(std::move(device));
  return kOk;
}

bool is_video_only(Verb verb) {
  return verb == Verb::Put || verb == Verb::Where || verb == Verb::Window || verb == Verb::Step ||
         verb == Verb::Setaudio;
}

MciError run_on_device(const Command& command, MediaDevice& device, std::string& reply) {
  // This comes before the dispatch so that a device without video commands reports an unknown
  // command instead of trying it.
  if (is_video_only(command.verb) && !has_video_commands(device.type())) return MCIERR_UNRECOGNIZED_COMMAND;
  switch (command.verb) {
    case Verb::Play: return device.play(command.from, command.to);
    case Verb::Pause: return device.pause();
    case Verb::Resume: return device.resume();
    case Verb::Stop: return device.stop();
    case Verb::Seek: return device.seek(command.seek_target, command.seek_position);
    case Verb::Step: return device.step(command.step_frames);
    case Verb::Cue: return device.cue(command.to);
    case Verb::Status: return device.status(command.status_item, reply);
    case Verb::Set:
    // Both verbs go to the same method, since set_item already says what to change.
    case Verb::Setaudio: return device.set(command);
    case Verb::Capability: return device.capability(command.capability_item, reply);
    case Verb::Info: return device.info(command.info_item, reply);
    case Verb::Put: return device.put(command.rect_kind, command.rect);
    case Verb::Where: return device.where(command.rect_kind, reply);
    case Verb::Window: device.show_window(command.show); return kOk;
    case Verb::Unsupported: return MCIERR_UNSUPPORTED_FUNCTION;
    // execute_command handles these three before it looks up a device, so arriving here is an
    // internal error.
    case Verb::Open:
    case Verb::Close:
    case Verb::Sysinfo: break;
  }
  return MCIERR_INTERNAL;
}

// Whether the command keeps a pending play notification from being met.
bool interrupts_play(const Command& command, const MediaDevice& device) {
  switch (command.verb) {
    case Verb::Stop:
    case Verb::Seek:
    case Verb::Step:
    case Verb::Close: return true;
    // A cue disturbs the pending play only when it names a position to go to.
    case Verb::Cue: return command.to.has_value();
    // A play to the same end leaves the old goal reachable. With a play to 500 pending, another
    // play to 500 does not abort it, but a play to 800 or one without an end does.
    case Verb::Play: return command.to != device.pending_play_to();
    default: return false;
  }
}

MciError run_with_notification(const Command& command, MediaDevice& device, std::uintptr_t callback_window,
                               std::string& reply) {
  // The old notification is dealt with before the command runs, because the command can change the
  // state it was waiting on. Aborted wins over superseded when both would apply.
  if (device.has_pending_notification()) {
    if (interrupts_play(command, device))
      device.end_pending_notification(kNotifyAborted);
    else if (command.notify)
      device.end_pending_notification(kNotifySuperseded);
  }
  const MciError error = run_on_device(command, device, reply);
  if (error != kOk || !command.notify) return error;
  // Only a play that is still running has an end to wait for. Anything else is complete by now and
  // reports success at once.
  if (command.verb == Verb::Play && device.mode() == Mode::Playing)
    device.set_pending_notification(callback_window, command.to);
  else
    device.notify_now(callback_window, kNotifySuccessful);
  return kOk;
}

MciError close_device(const Command& command, DeviceRegistry& registry, std::uintptr_t callback_window) {
  if (command.all) {
    registry.remove_all();
    return kOk;
  }
  MediaDevice* device = registry.find(command.device);
  if (device == nullptr) return MCIERR_INVALID_DEVICE_NAME;
  // The notifications must go out before remove, after which the device pointer may no longer be
  // used.
  device->end_pending_notification(kNotifyAborted);
  if (command.notify) device->notify_now(callback_window, kNotifySuccessful);
  registry.remove(device);
  return kOk;
}

// "sysinfo": the device name is "all", a device type, or an open device.
MciError system_info(const Command& command, DeviceRegistry& registry, std::string& reply) {
  constexpr DeviceType kTypes[] = {DeviceType::AviVideo, DeviceType::DigitalVideo, DeviceType::MpegVideo,
                                   DeviceType::WaveAudio};
  // With "all" the type stays empty, which the filters below read as no restriction.
  const std::optional<DeviceType> type = command.all ? std::nullopt : device_type_from_name(command.device);
  // This is handled before the type check because here the name means an open device, not a device
  // type.
  if (command.sysinfo_item == SysinfoItem::InstallName) {
    const MediaDevice* device = registry.find(command.device);
    if (device == nullptr) return MCIERR_INVALID_DEVICE_NAME;
    reply = device_type_name(device->type());
    return kOk;
  }
  if (!command.all && !type) return MCIERR_INVALID_DEVICE_NAME;
  std::vector<std::string> names;
  // Open devices are listed by their own names. Otherwise the list holds type names: one for a
  // given type, four for "all".
  if (command.sysinfo_open_only) {
    for (const auto& device : registry.devices())
      if (!type || device->type() == *type) names.push_back(device->name());
  } else if (type) {
    names.emplace_back(device_type_name(*type));
  } else {
    for (DeviceType each : kTypes) names.emplace_back(device_type_name(each));
  }
  if (command.sysinfo_item == SysinfoItem::Quantity) {
    reply = std::to_string(names.size());
    return kOk;
  }
  // The index counts from 1, so "name 1" gives names[0], and 0 is out of range.
  if (command.sysinfo_index < 1 || static_cast<std::size_t>(command.sysinfo_index) > names.size())
    return MCIERR_OUTOFRANGE;
  reply = names[static_cast<std::size_t>(command.sysinfo_index - 1)];
  return kOk;
}

bool names_existing_file(const std::string& name) {
  std::error_code error;
  // The error_code overload returns false for a path that cannot be examined, where the other
  // overload would throw.
  return std::filesystem::is_regular_file(name, error);
}

// "play FILE" without an open device: opens it, and closes it when it ends.
MciError play_auto_opened(const Command& command, DeviceRegistry& registry, std::uintptr_t callback_window,
                          std::string& reply) {
  Command open;
  open.verb = Verb::Open;
  // No type is set, so open_device has to derive it from the file name's extension.
  open.open.element = command.device;
  std::string id;
  MediaDevice* device = nullptr;
  if (const MciError error = open_device(open, registry, id, &device); error != kOk) return error;
  device->mark_auto_opened();
  const MciError error = run_with_notification(command, *device, callback_window, reply);
  // A device whose play failed would have no end to close it, so it is removed here.
  if (error != kOk) {
    registry.remove(device);
    return error;
  }
  registry.ensure_monitor();
  return kOk;
}

}  // namespace

MciError execute_command(const Command& command, DeviceRegistry& registry, std::uintptr_t callback_window,
                         std::string& reply) {
  switch (command.verb) {
    case Verb::Open: {
      MediaDevice* device = nullptr;
      const MciError error = open_device(command, registry, reply, &device);
      // open_device fills in device whenever it returns kOk, so the pointer can be used here.
      if (error == kOk && command.notify) device->notify_now(callback_window, kNotifySuccessful);
      return error;
    }
    case Verb::Close: return close_device(command, registry, callback_window);
    case Verb::Sysinfo: return system_info(command, registry, reply);
    default: break;
  }
  if (command.all) {
    MciError first_error = kOk;
    // A failure does not stop the loop: the remaining devices still get the command, and the first
    // error is returned. Reply texts are dropped, and with no open devices the result is kOk.
    for (const auto& device : registry.devices()) {
      std::string ignored;
      const MciError error = run_with_notification(command, *device, callback_window, ignored);
      if (first_error == kOk) first_error = error;
    }
    return first_error;
  }
  MediaDevice* device = registry.find(command.device);
  if (device == nullptr) {
    // An open device of that name takes precedence, and only play falls back to treating the name
    // as a file.
    if (command.verb == Verb::Play && names_existing_file(command.device))
      return play_auto_opened(command, registry, callback_window, reply);
    return MCIERR_INVALID_DEVICE_NAME;
  }
  const MciError error = run_with_notification(command, *device, callback_window, reply);
  if (device->has_pending_notification()) registry.ensure_monitor();
  return error;
}

}  // namespace winmm
