/*
 * Translates between device types, their spelled names and file extensions by scanning two
 * constant tables from the top, so the first matching row decides. Names and extensions match in
 * any case, and an unknown one gives an empty optional, leaving the caller to choose.
 */
#include "device_type.hpp"

#include <array>
#include <utility>

#include "text_util.hpp"

namespace winmm {
namespace {

constexpr std::array<std::pair<std::string_view, DeviceType>, 5> kTypeNames{{
    {"avivideo", DeviceType::AviVideo},
    {"digitalvideo", DeviceType::DigitalVideo},
    {"mpegvideo", DeviceType::MpegVideo},
    {"mpegvideo2", DeviceType::MpegVideo},
    {"waveaudio", DeviceType::WaveAudio},
}};

constexpr std::array<std::pair<std::string_view, DeviceType>, 16> kExtensions{{
    {"avi", DeviceType::AviVideo},   {"wav", DeviceType::WaveAudio},  {"wave", DeviceType::WaveAudio},
    {"mpg", DeviceType::MpegVideo},  {"mpeg", DeviceType::MpegVideo}, {"mp2", DeviceType::MpegVideo},
    {"mp3", DeviceType::MpegVideo},  {"mp4", DeviceType::MpegVideo},  {"m4a", DeviceType::MpegVideo},
    {"mov", DeviceType::MpegVideo},  {"mkv", DeviceType::MpegVideo},  {"ogg", DeviceType::MpegVideo},
    {"oga", DeviceType::MpegVideo},  {"ogv", DeviceType::MpegVideo},  {"webm", DeviceType::MpegVideo},
    {"flac", DeviceType::MpegVideo},
}};

}  // namespace

// MpegVideo has two rows in kTypeNames; "mpegvideo" must stay above "mpegvideo2", or this would
// report the second name.
std::string_view device_type_name(DeviceType type) {
  for (const auto& [name, known] : kTypeNames)
    if (known == type) return name;
  return "digitalvideo";
}

std::optional<DeviceType> device_type_from_name(std::string_view name) {
  for (const auto& [known, type] : kTypeNames)
    if (equals_no_case(name, known)) return type;
  return std::nullopt;
}

std::optional<DeviceType> device_type_for_file(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.find_last_of("/\\");
  // A dot before the last slash or backslash belongs to a folder: in "v1.2/intro" the dot is at 2
  // and the slash at 4, so there is no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::nullopt;
  const std::string_view extension = path.substr(dot + 1);
  // For "song." the extension is empty and matches no row.
  for (const auto& [known, type] : kExtensions)
    if (equals_no_case(extension, known)) return type;
  return std::nullopt;
}

bool has_video_commands(DeviceType type) { return type != DeviceType::WaveAudio; }

}  // namespace winmm
