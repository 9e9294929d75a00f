#include "command_parser.hpp"

#include <array>
#include <utility>
#include <vector>

#include "text_util.hpp"
#include "tokenizer.hpp"

namespace winmm {
namespace {

constexpr std::array<std::pair<std::string_view, Verb>, 12> kVerbs{{
    {"open", Verb::Open},     {"close", Verb::Close},   {"play", Verb::Play},
    {"pause", Verb::Pause},   {"resume", Verb::Resume}, {"stop", Verb::Stop},
    {"seek", Verb::Seek},     {"status", Verb::Status}, {"set", Verb::Set},
    {"put", Verb::Put},       {"where", Verb::Where},   {"window", Verb::Window},
}};

constexpr std::array<std::string_view, 6> kDeviceTypes{
    "avivideo", "mpegvideo", "mpegvideo2", "digitalvideo", "waveaudio", "sequencer"};

constexpr char kTypeSeparator = '!';  // "open type!file"

// Walks the words after the device name.
class Cursor {
 public:
  Cursor(const std::vector<Token>& tokens, std::size_t start) : tokens_(tokens), pos_(start) {}

  bool at_end() const { return pos_ >= tokens_.size(); }

  // Consumes the next word when it is the given keyword.
  bool accept(std::string_view keyword) {
    if (at_end() || tokens_[pos_].quoted || !equals_no_case(tokens_[pos_].text, keyword)) return false;
    ++pos_;
    return true;
  }

  MciError word(std::string& out) {
    if (at_end()) return MCIERR_MISSING_PARAMETER;
    out = tokens_[pos_++].text;
    return kOk;
  }

  MciError integer(std::int64_t& out) {
    if (at_end()) return MCIERR_MISSING_PARAMETER;
    const auto value = parse_integer(tokens_[pos_].text);
    if (!value) return MCIERR_BAD_INTEGER;
    ++pos_;
    out = *value;
    return kOk;
  }

  MciError non_negative(std::int64_t& out) {
    const MciError error = integer(out);
    if (error == kOk && out < 0) return MCIERR_OUTOFRANGE;
    return error;
  }

  // "wait" and "notify" may follow any command.
  bool accept_common_flag() { return accept("wait") || accept("notify"); }

 private:
  const std::vector<Token>& tokens_;
  std::size_t pos_;
};

MciError parse_rect(Cursor& cursor, Rect& rect) {
  std::int64_t* fields[] = {&rect.x, &rect.y, &rect.width, &rect.height};
  for (std::int64_t* field : fields)
    if (const MciError error = cursor.integer(*field); error != kOk) return error;
  if (rect.width < 0 || rect.height < 0) return MCIERR_OUTOFRANGE;
  return kOk;
}

bool is_device_type(std::string_view type) {
  for (std::string_view known : kDeviceTypes)
    if (equals_no_case(type, known)) return true;
  return false;
}

MciError parse_device_type(Cursor& cursor, OpenArgs& open) {
  if (const MciError error = cursor.word(open.type); error != kOk) return error;
  open.type = to_lower(open.type);
  return is_device_type(open.type) ? kOk : MCIERR_INVALID_DEVICE_NAME;
}

MciError parse_style(Cursor& cursor) {
  if (cursor.accept("child") || cursor.accept("popup") || cursor.accept("overlapped")) return kOk;
  std::int64_t numeric_style = 0;
  const MciError error = cursor.integer(numeric_style);
  return error == MCIERR_BAD_INTEGER ? MCIERR_BAD_CONSTANT : error;
}

MciError parse_open(Cursor& cursor, Command& command) {
  OpenArgs& open = command.open;
  open.element = command.device;
  if (const std::size_t bang = open.element.find(kTypeSeparator); bang != std::string::npos) {
    open.type = to_lower(open.element.substr(0, bang));
    open.element = open.element.substr(bang + 1);
    if (!is_device_type(open.type)) return MCIERR_INVALID_DEVICE_NAME;
  }
  if (open.element.empty()) return MCIERR_FILENAME_REQUIRED;
  while (!cursor.at_end()) {
    MciError error = kOk;
    if (cursor.accept("type")) {
      error = parse_device_type(cursor, open);
    } else if (cursor.accept("alias")) {
      error = cursor.word(open.alias);
    } else if (cursor.accept("style")) {
      error = parse_style(cursor);
    } else if (cursor.accept("parent")) {
      std::int64_t handle = 0;
      error = cursor.non_negative(handle);
      open.parent = static_cast<std::uint64_t>(handle);
    } else if (!cursor.accept_common_flag() && !cursor.accept("shareable")) {
      error = MCIERR_UNRECOGNIZED_KEYWORD;
    }
    if (error != kOk) return error;
  }
  return kOk;
}

MciError parse_play(Cursor& cursor, Command& command) {
  while (!cursor.at_end()) {
    std::int64_t value = 0;
    MciError error = kOk;
    if (cursor.accept("from")) {
      error = cursor.non_negative(value);
      command.from = value;
    } else if (cursor.accept("to")) {
      error = cursor.non_negative(value);
      command.to = value;
    } else if (!cursor.accept_common_flag()) {
      error = MCIERR_UNRECOGNIZED_KEYWORD;
    }
    if (error != kOk) return error;
  }
  return kOk;
}

MciError parse_seek(Cursor& cursor, Command& command) {
  bool have_target = false;
  while (!cursor.at_end()) {
    if (cursor.accept_common_flag()) continue;
    if (!cursor.accept("to")) return MCIERR_UNRECOGNIZED_KEYWORD;
    have_target = true;
    if (cursor.accept("start")) {
      command.seek_target = SeekTarget::Start;
    } else if (cursor.accept("end")) {
      command.seek_target = SeekTarget::End;
    } else {
      command.seek_target = SeekTarget::Position;
      if (const MciError error = cursor.non_negative(command.seek_position); error != kOk) return error;
    }
  }
  return have_target ? kOk : MCIERR_MISSING_PARAMETER;
}

MciError parse_status(Cursor& cursor, Command& command) {
  if (cursor.at_end()) return MCIERR_MISSING_PARAMETER;
  if (cursor.accept("mode")) {
    command.status_item = StatusItem::Mode;
  } else if (cursor.accept("position")) {
    command.status_item = StatusItem::Position;
  } else if (cursor.accept("length")) {
    command.status_item = StatusItem::Length;
  } else if (cursor.accept("ready")) {
    command.status_item = StatusItem::Ready;
  } else if (cursor.accept("time")) {
    if (!cursor.accept("format")) return MCIERR_MISSING_PARAMETER;
    command.status_item = StatusItem::TimeFormat;
  } else {
    return MCIERR_UNRECOGNIZED_KEYWORD;
  }
  while (cursor.accept_common_flag()) {
  }
  return cursor.at_end() ? kOk : MCIERR_UNRECOGNIZED_KEYWORD;
}

MciError parse_set(Cursor& cursor, Command& command) {
  if (cursor.at_end()) return MCIERR_MISSING_PARAMETER;
  if (!cursor.accept("time")) return MCIERR_UNRECOGNIZED_KEYWORD;
  if (!cursor.accept("format")) return MCIERR_MISSING_PARAMETER;
  if (cursor.at_end()) return MCIERR_MISSING_PARAMETER;
  if (cursor.accept("milliseconds") || cursor.accept("ms")) {
    command.time_format = TimeFormat::Milliseconds;
  } else if (cursor.accept("frames")) {
    command.time_format = TimeFormat::Frames;
  } else {
    return MCIERR_BAD_TIME_FORMAT;
  }
  while (cursor.accept_common_flag()) {
  }
  return cursor.at_end() ? kOk : MCIERR_UNRECOGNIZED_KEYWORD;
}

MciError parse_rect_kind(Cursor& cursor, RectKind& kind) {
  if (cursor.at_end()) return MCIERR_MISSING_PARAMETER;
  if (cursor.accept("window")) {
    cursor.accept("client");
    kind = RectKind::Window;
  } else if (cursor.accept("destination")) {
    kind = RectKind::Destination;
  } else if (cursor.accept("source")) {
    kind = RectKind::Source;
  } else {
    return MCIERR_UNRECOGNIZED_KEYWORD;
  }
  return kOk;
}

MciError parse_put(Cursor& cursor, Command& command) {
  if (const MciError error = parse_rect_kind(cursor, command.rect_kind); error != kOk) return error;
  while (!cursor.at_end()) {
    if (cursor.accept_common_flag()) continue;
    if (!cursor.accept("at")) return MCIERR_UNRECOGNIZED_KEYWORD;
    Rect rect;
    if (const MciError error = parse_rect(cursor, rect); error != kOk) return error;
    command.rect = rect;
  }
  return kOk;
}

MciError parse_where(Cursor& cursor, Command& command) {
  if (const MciError error = parse_rect_kind(cursor, command.rect_kind); error != kOk) return error;
  while (cursor.accept_common_flag()) {
  }
  return cursor.at_end() ? kOk : MCIERR_UNRECOGNIZED_KEYWORD;
}

MciError parse_window(Cursor& cursor, Command& command) {
  if (cursor.at_end()) return MCIERR_MISSING_PARAMETER;
  if (!cursor.accept("state")) return MCIERR_UNRECOGNIZED_KEYWORD;
  if (cursor.at_end()) return MCIERR_MISSING_PARAMETER;
  if (cursor.accept("show")) {
    command.show = true;
  } else if (cursor.accept("hide")) {
    command.show = false;
  } else {
    return MCIERR_UNRECOGNIZED_KEYWORD;
  }
  while (cursor.accept_common_flag()) {
  }
  return cursor.at_end() ? kOk : MCIERR_UNRECOGNIZED_KEYWORD;
}

// pause, resume, stop and close take only the common flags.
MciError parse_no_arguments(Cursor& cursor) {
  while (cursor.accept_common_flag()) {
  }
  return cursor.at_end() ? kOk : MCIERR_UNRECOGNIZED_KEYWORD;
}

MciError parse_arguments(Cursor& cursor, Command& command) {
  switch (command.verb) {
    case Verb::Open: return parse_open(cursor, command);
    case Verb::Play: return parse_play(cursor, command);
    case Verb::Seek: return parse_seek(cursor, command);
    case Verb::Status: return parse_status(cursor, command);
    case Verb::Set: return parse_set(cursor, command);
    case Verb::Put: return parse_put(cursor, command);
    case Verb::Where: return parse_where(cursor, command);
    case Verb::Window: return parse_window(cursor, command);
    case Verb::Close:
    case Verb::Pause:
    case Verb::Resume:
    case Verb::Stop: return parse_no_arguments(cursor);
  }
  return MCIERR_PARSER_INTERNAL;
}

std::optional<Verb> find_verb(const Token& token) {
  if (token.quoted) return std::nullopt;
  for (const auto& [name, verb] : kVerbs)
    if (equals_no_case(token.text, name)) return verb;
  return std::nullopt;
}

constexpr std::size_t kVerbIndex = 0;
constexpr std::size_t kDeviceIndex = 1;
constexpr std::size_t kFirstArgumentIndex = 2;

}  // namespace

MciError parse_command(std::string_view text, Command& command) {
  std::vector<Token> tokens;
  if (const MciError error = tokenize(text, tokens); error != kOk) return error;
  if (tokens.empty()) return MCIERR_MISSING_COMMAND_STRING;
  const auto verb = find_verb(tokens[kVerbIndex]);
  if (!verb) return MCIERR_UNRECOGNIZED_COMMAND;
  command = Command{};
  command.verb = *verb;
  if (tokens.size() <= kDeviceIndex) return MCIERR_MISSING_DEVICE_NAME;
  const Token& device = tokens[kDeviceIndex];
  command.device = device.text;
  command.all = !device.quoted && equals_no_case(device.text, "all");
  if (command.all && command.verb != Verb::Close) return MCIERR_CANNOT_USE_ALL;
  Cursor cursor(tokens, kFirstArgumentIndex);
  return parse_arguments(cursor, command);
}

}  // namespace winmm
