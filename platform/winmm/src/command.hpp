// One parsed command of the multimedia command language.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "device_type.hpp"
#include "rect.hpp"

namespace winmm {

enum class Verb {
  Open, Close, Play, Pause, Resume, Stop, Seek, Status, Set, Put, Where, Window,
  Sysinfo, Capability, Info, Setaudio, Step, Cue,
  // Known verbs this library does not carry out (recording and editing).
  Unsupported,
};

enum class StatusItem {
  Mode, Position, Length, Ready, TimeFormat, WindowHandle, Volume, FrameRate, NominalFrameRate,
  MediaPresent, StartPosition, Audio, Video, Speed, Channels, SamplesPerSecond,
};

enum class TimeFormat { Milliseconds, Frames };

// Which rectangle "put" and "where" address.
enum class RectKind { Window, Destination, Source };

enum class SeekTarget { Start, End, Position };

enum class CapabilityItem {
  CanEject, CanPlay, CanRecord, CanSave, CanFreeze, CanLock, CanReverse, CanStretch, CanTest,
  CompoundDevice, DeviceType, HasAudio, HasVideo, UsesFiles, Windows,
};

enum class InfoItem { Product, File, Version, WindowText };

enum class SysinfoItem { Quantity, Name, InstallName };

// "set ... audio/video" and "setaudio": what to change.
enum class SetItem { TimeFormat, AudioOn, AudioOff, VideoOn, VideoOff, Volume };

struct OpenArgs {
  std::string element;  // file name as written
  std::optional<DeviceType> type;  // absent: chosen from the file name's extension
  std::string alias;    // empty when none was given
  std::optional<std::uint64_t> parent;  // native window handle
};

struct Command {
  Verb verb = Verb::Open;
  std::string device;  // alias or device name the command addresses
  bool all = false;    // the device name "all"
  bool wait = false;
  bool notify = false;
  OpenArgs open;
  std::optional<std::int64_t> from;  // "play from", in the device's time format
  std::optional<std::int64_t> to;    // "play to", "cue to"
  SeekTarget seek_target = SeekTarget::Start;
  std::int64_t seek_position = 0;
  std::int64_t step_frames = 1;  // "step by", negative with "reverse"
  StatusItem status_item = StatusItem::Mode;
  SetItem set_item = SetItem::TimeFormat;
  TimeFormat time_format = TimeFormat::Milliseconds;
  std::int64_t volume = 0;  // "setaudio ... volume to", 0..1000
  RectKind rect_kind = RectKind::Window;
  std::optional<Rect> rect;  // "put ... at"; absent means back to the default
  bool show = true;          // "window ... state show|hide"
  CapabilityItem capability_item = CapabilityItem::CanPlay;
  InfoItem info_item = InfoItem::Product;
  SysinfoItem sysinfo_item = SysinfoItem::Quantity;
  bool sysinfo_open_only = false;     // "sysinfo ... open"
  std::int64_t sysinfo_index = 0;     // "sysinfo ... name N"
  std::string verb_text;              // the verb as written, for unsupported ones
};

}  // namespace winmm
