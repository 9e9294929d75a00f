// The device types a file can be opened as, and how a file name picks one.
#pragma once

#include <optional>
#include <string_view>

namespace winmm {

enum class DeviceType { AviVideo, DigitalVideo, MpegVideo, WaveAudio };

// The type's name as "open ... type" and "capability ... device type" spell it.
std::string_view device_type_name(DeviceType type);

// Accepts the type names above in any case (and "mpegvideo2" as MpegVideo).
std::optional<DeviceType> device_type_from_name(std::string_view name);

// The type for a file by its extension; nothing for an unknown extension.
std::optional<DeviceType> device_type_for_file(std::string_view path);

// Sound-only types have no window, rectangles, frames or steps.
bool has_video_commands(DeviceType type);

}  // namespace winmm
