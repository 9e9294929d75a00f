#include "command_parser.h"

#include <array>
#include <utility>
#include <vector>

#include "text_util.h"
#include "tokenizer.h"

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

  bool atEnd() const { return pos_ >= tokens_.size(); }

  // Consumes the next word when it is the given keyword.
  bool accept(std::string_view keyword) {
    if (atEnd() || tokens_[pos_].quoted || !equalsNoCase(tokens_[pos_].text, keyword)) return false;
    ++pos_;
    return true;
  }

  MciError word(std::string& out) {
    if (atEnd()) return MCIERR_MISSING_PARAMETER;
    out = tokens_[pos_++].text;
    return kOk;
  }

  MciError integer(std::int64_t& out) {
    if (atEnd()) return MCIERR_MISSING_PARAMETER;
    const auto value = parseInteger(tokens_[pos_].text);
    if (!value) return MCIERR_BAD_INTEGER;
    ++pos_;
    out = *value;
    return kOk;
  }

  MciError nonNegative(std::int64_t& out) {
    const MciError error = integer(out);
    if (error == kOk && out < 0) return MCIERR_OUTOFRANGE;
    return error;
  }

  // "wait" and "notify" may follow any command.
  bool acceptCommonFlag() { return accept("wait") || accept("notify"); }

 private:
  const std::vector<Token>& tokens_;
  std::size_t pos_;
};

MciError parseRect(Cursor& cursor, Rect& rect) {
  std::int64_t* fields[] = {&rect.x, &rect.y, &rect.width, &rect.height};
  for (std::int64_t* field : fields)
    if (const MciError error = cursor.integer(*field); error != kOk) return error;
  if (rect.width < 0 || rect.height < 0) return MCIERR_OUTOFRANGE;
  return kOk;
}

bool isDeviceType(std::string_view type) {
  for (std::string_view known : kDeviceTypes)
    if (equalsNoCase(type, known)) return true;
  return false;
}

MciError parseDeviceType(Cursor& cursor, OpenArgs& open) {
  if (const MciError error = cursor.word(open.type); error != kOk) return error;
  open.type = toLower(open.type);
  return isDeviceType(open.type) ? kOk : MCIERR_INVALID_DEVICE_NAME;
}

MciError parseStyle(Cursor& cursor) {
  if (cursor.accept("child") || cursor.accept("popup") || cursor.accept("overlapped")) return kOk;
  std::int64_t numericStyle = 0;
  const MciError error = cursor.integer(numericStyle);
  return error == MCIERR_BAD_INTEGER ? MCIERR_BAD_CONSTANT : error;
}

MciError parseOpen(Cursor& cursor, Command& command) {
  OpenArgs& open = command.open;
  open.element = command.device;
  if (const std::size_t bang = open.element.find(kTypeSeparator); bang != std::string::npos) {
    open.type = toLower(open.element.substr(0, bang));
    open.element = open.element.substr(bang + 1);
    if (!isDeviceType(open.type)) return MCIERR_INVALID_DEVICE_NAME;
  }
  if (open.element.empty()) return MCIERR_FILENAME_REQUIRED;
  while (!cursor.atEnd()) {
    MciError error = kOk;
    if (cursor.accept("type")) {
      error = parseDeviceType(cursor, open);
    } else if (cursor.accept("alias")) {
      error = cursor.word(open.alias);
    } else if (cursor.accept("style")) {
      error = parseStyle(cursor);
    } else if (cursor.accept("parent")) {
      std::int64_t handle = 0;
      error = cursor.nonNegative(handle);
      open.parent = static_cast<std::uint64_t>(handle);
    } else if (!cursor.acceptCommonFlag() && !cursor.accept("shareable")) {
      error = MCIERR_UNRECOGNIZED_KEYWORD;
    }
    if (error != kOk) return error;
  }
  return kOk;
}

MciError parsePlay(Cursor& cursor, Command& command) {
  while (!cursor.atEnd()) {
    std::int64_t value = 0;
    MciError error = kOk;
    if (cursor.accept("from")) {
      error = cursor.nonNegative(value);
      command.from = value;
    } else if (cursor.accept("to")) {
      error = cursor.nonNegative(value);
      command.to = value;
    } else if (!cursor.acceptCommonFlag()) {
      error = MCIERR_UNRECOGNIZED_KEYWORD;
    }
    if (error != kOk) return error;
  }
  return kOk;
}

MciError parseSeek(Cursor& cursor, Command& command) {
  bool haveTarget = false;
  while (!cursor.atEnd()) {
    if (cursor.acceptCommonFlag()) continue;
    if (!cursor.accept("to")) return MCIERR_UNRECOGNIZED_KEYWORD;
    haveTarget = true;
    if (cursor.accept("start")) {
      command.seekTarget = SeekTarget::Start;
    } else if (cursor.accept("end")) {
      command.seekTarget = SeekTarget::End;
    } else {
      command.seekTarget = SeekTarget::Position;
      if (const MciError error = cursor.nonNegative(command.seekPosition); error != kOk) return error;
    }
  }
  return haveTarget ? kOk : MCIERR_MISSING_PARAMETER;
}

MciError parseStatus(Cursor& cursor, Command& command) {
  if (cursor.atEnd()) return MCIERR_MISSING_PARAMETER;
  if (cursor.accept("mode")) {
    command.statusItem = StatusItem::Mode;
  } else if (cursor.accept("position")) {
    command.statusItem = StatusItem::Position;
  } else if (cursor.accept("length")) {
    command.statusItem = StatusItem::Length;
  } else if (cursor.accept("ready")) {
    command.statusItem = StatusItem::Ready;
  } else if (cursor.accept("time")) {
    if (!cursor.accept("format")) return MCIERR_MISSING_PARAMETER;
    command.statusItem = StatusItem::TimeFormat;
  } else {
    return MCIERR_UNRECOGNIZED_KEYWORD;
  }
  while (cursor.acceptCommonFlag()) {
  }
  return cursor.atEnd() ? kOk : MCIERR_UNRECOGNIZED_KEYWORD;
}

MciError parseSet(Cursor& cursor, Command& command) {
  if (cursor.atEnd()) return MCIERR_MISSING_PARAMETER;
  if (!cursor.accept("time")) return MCIERR_UNRECOGNIZED_KEYWORD;
  if (!cursor.accept("format")) return MCIERR_MISSING_PARAMETER;
  if (cursor.atEnd()) return MCIERR_MISSING_PARAMETER;
  if (cursor.accept("milliseconds") || cursor.accept("ms")) {
    command.timeFormat = TimeFormat::Milliseconds;
  } else if (cursor.accept("frames")) {
    command.timeFormat = TimeFormat::Frames;
  } else {
    return MCIERR_BAD_TIME_FORMAT;
  }
  while (cursor.acceptCommonFlag()) {
  }
  return cursor.atEnd() ? kOk : MCIERR_UNRECOGNIZED_KEYWORD;
}

MciError parseRectKind(Cursor& cursor, RectKind& kind) {
  if (cursor.atEnd()) return MCIERR_MISSING_PARAMETER;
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

MciError parsePut(Cursor& cursor, Command& command) {
  if (const MciError error = parseRectKind(cursor, command.rectKind); error != kOk) return error;
  while (!cursor.atEnd()) {
    if (cursor.acceptCommonFlag()) continue;
    if (!cursor.accept("at")) return MCIERR_UNRECOGNIZED_KEYWORD;
    Rect rect;
    if (const MciError error = parseRect(cursor, rect); error != kOk) return error;
    command.rect = rect;
  }
  return kOk;
}

MciError parseWhere(Cursor& cursor, Command& command) {
  if (const MciError error = parseRectKind(cursor, command.rectKind); error != kOk) return error;
  while (cursor.acceptCommonFlag()) {
  }
  return cursor.atEnd() ? kOk : MCIERR_UNRECOGNIZED_KEYWORD;
}

MciError parseWindow(Cursor& cursor, Command& command) {
  if (cursor.atEnd()) return MCIERR_MISSING_PARAMETER;
  if (!cursor.accept("state")) return MCIERR_UNRECOGNIZED_KEYWORD;
  if (cursor.atEnd()) return MCIERR_MISSING_PARAMETER;
  if (cursor.accept("show")) {
    command.show = true;
  } else if (cursor.accept("hide")) {
    command.show = false;
  } else {
    return MCIERR_UNRECOGNIZED_KEYWORD;
  }
  while (cursor.acceptCommonFlag()) {
  }
  return cursor.atEnd() ? kOk : MCIERR_UNRECOGNIZED_KEYWORD;
}

// pause, resume, stop and close take only the common flags.
MciError parseNoArguments(Cursor& cursor) {
  while (cursor.acceptCommonFlag()) {
  }
  return cursor.atEnd() ? kOk : MCIERR_UNRECOGNIZED_KEYWORD;
}

MciError parseArguments(Cursor& cursor, Command& command) {
  switch (command.verb) {
    case Verb::Open: return parseOpen(cursor, command);
    case Verb::Play: return parsePlay(cursor, command);
    case Verb::Seek: return parseSeek(cursor, command);
    case Verb::Status: return parseStatus(cursor, command);
    case Verb::Set: return parseSet(cursor, command);
    case Verb::Put: return parsePut(cursor, command);
    case Verb::Where: return parseWhere(cursor, command);
    case Verb::Window: return parseWindow(cursor, command);
    case Verb::Close:
    case Verb::Pause:
    case Verb::Resume:
    case Verb::Stop: return parseNoArguments(cursor);
  }
  return MCIERR_PARSER_INTERNAL;
}

std::optional<Verb> findVerb(const Token& token) {
  if (token.quoted) return std::nullopt;
  for (const auto& [name, verb] : kVerbs)
    if (equalsNoCase(token.text, name)) return verb;
  return std::nullopt;
}

constexpr std::size_t kVerbIndex = 0;
constexpr std::size_t kDeviceIndex = 1;
constexpr std::size_t kFirstArgumentIndex = 2;

}  // namespace

MciError parseCommand(std::string_view text, Command& command) {
  std::vector<Token> tokens;
  if (const MciError error = tokenize(text, tokens); error != kOk) return error;
  if (tokens.empty()) return MCIERR_MISSING_COMMAND_STRING;
  const auto verb = findVerb(tokens[kVerbIndex]);
  if (!verb) return MCIERR_UNRECOGNIZED_COMMAND;
  command = Command{};
  command.verb = *verb;
  if (tokens.size() <= kDeviceIndex) return MCIERR_MISSING_DEVICE_NAME;
  const Token& device = tokens[kDeviceIndex];
  command.device = device.text;
  command.all = !device.quoted && equalsNoCase(device.text, "all");
  if (command.all && command.verb != Verb::Close) return MCIERR_CANNOT_USE_ALL;
  Cursor cursor(tokens, kFirstArgumentIndex);
  return parseArguments(cursor, command);
}

}  // namespace winmm
