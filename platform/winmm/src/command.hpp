// One parsed command of the multimedia command language.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "rect.hpp"

namespace winmm {

enum class Verb { Open, Close, Play, Pause, Resume, Stop, Seek, Status, Set, Put, Where, Window };

enum class StatusItem { Mode, Position, Length, Ready, TimeFormat };

enum class TimeFormat { Milliseconds, Frames };

// Which rectangle "put" and "where" address.
enum class RectKind { Window, Destination, Source };

enum class SeekTarget { Start, End, Position };

struct OpenArgs {
  std::string element;  // file name as written
  std::string type;     // device type in lower case, may be empty
  std::string alias;    // empty when none was given
  std::optional<std::uint64_t> parent;  // native window handle
};

struct Command {
  Verb verb = Verb::Open;
  std::string device;  // alias or device name the command addresses
  bool all = false;    // "close all"
  OpenArgs open;
  std::optional<std::int64_t> from;  // "play from", in the device's time format
  std::optional<std::int64_t> to;    // "play to"
  SeekTarget seek_target = SeekTarget::Start;
  std::int64_t seek_position = 0;
  StatusItem status_item = StatusItem::Mode;
  TimeFormat time_format = TimeFormat::Milliseconds;
  RectKind rect_kind = RectKind::Window;
  std::optional<Rect> rect;  // "put ... at"; absent means back to the default
  bool show = true;          // "window ... state show|hide"
};

}  // namespace winmm
