/*
 * Turns the text of one command into a Command, or into the number of the first error met.
 * parse_command splits the text into tokens, takes the verb and the device name from the first
 * two, and hands the rest to parse_arguments, which picks the parser for that verb. Those parsers
 * share a Cursor that moves through the tokens and also sets the wait and notify fields of the
 * Command being filled. Keywords match in any case but only unquoted, so quoting makes a word
 * plain text. Nothing here looks at open devices or files.
 */
#include "command_parser.hpp"

#include <array>
#include <utility>
#include <vector>

#include "text_util.hpp"
#include "tokenizer.hpp"

namespace winmm {
namespace {

// find_verb searches this list before the unsupported one. The size must equal the number of rows,
// since a larger one would add rows with an empty name that stand for Verb::Open.
constexpr std::array<std::pair<std::string_view, Verb>, 18> kVerbs{{
    {"open", Verb::Open},         {"close", Verb::Close},     {"play", Verb::Play},
    {"pause", Verb::Pause},       {"resume", Verb::Resume},   {"stop", Verb::Stop},
    {"seek", Verb::Seek},         {"status", Verb::Status},   {"set", Verb::Set},
    {"put", Verb::Put},           {"where", Verb::Where},     {"window", Verb::Window},
    {"sysinfo", Verb::Sysinfo},   {"capability", Verb::Capability}, {"info", Verb::Info},
    {"setaudio", Verb::Setaudio}, {"step", Verb::Step},       {"cue", Verb::Cue},
}};

// Recording, editing and tuning verbs of the command set: known, not carried out.
constexpr std::array<std::string_view, 20> kUnsupportedVerbs{
    "record", "save",    "delete",  "cut",     "copy",     "paste",  "capture",
    "freeze", "unfreeze", "load",   "signal",  "configure", "realize", "update",
    "undo",   "monitor", "quality", "reserve", "restore",  "setvideo"};

constexpr char kTypeSeparator = '!';  // "open type!file"

// Walks the words after the device name.
class Cursor {
 public:
  // Holds pointers and not references so that a cursor can be assigned, which accept_phrase needs
  // to take over a successful attempt. Copies share the tokens and the command and differ only in
  // position. Both objects must outlive the cursor.
  Cursor(const std::vector<Token>& tokens, std::size_t start, Command& command)
      : tokens_(&tokens), pos_(start), command_(&command) {}

  bool at_end() const { return pos_ >= tokens_->size(); }

  // Consumes the next word when it is the given keyword.
  bool accept(std::string_view keyword) {
    // The end test has to come first, as it guards the index. A quoted word is never a keyword, so
    // it stays in place to be read as a value.
    if (at_end() || (*tokens_)[pos_].quoted || !equals_no_case((*tokens_)[pos_].text, keyword)) return false;
    ++pos_;
    return true;
  }

  MciError word(std::string& out) {
    if (at_end()) return MCIERR_MISSING_PARAMETER;
    // Takes the next token whatever it is, even one that looks like a keyword: "alias wait" gives
    // the alias wait and does not set the flag.
    out = (*tokens_)[pos_++].text;
    return kOk;
  }

  MciError integer(std::int64_t& out) {
    if (at_end()) return MCIERR_MISSING_PARAMETER;
    const auto value = parse_integer((*tokens_)[pos_].text);
    if (!value) return MCIERR_BAD_INTEGER;
    // The position moves only after a successful conversion, so a word that is not a number is
    // still there after the error.
    ++pos_;
    out = *value;
    return kOk;
  }

  MciError non_negative(std::int64_t& out) {
    const MciError error = integer(out);
    // By now the number has been consumed and stored in out, so a caller must not use out after an
    // error.
    if (error == kOk && out < 0) return MCIERR_OUTOFRANGE;
    return error;
  }

  // "wait" and "notify" may follow any command.
  bool accept_common_flag() {
    // The assignment yields true, so one statement both sets the flag and reports that a word was
    // consumed.
    if (accept("wait")) return command_->wait = true;
    if (accept("notify")) return command_->notify = true;
    return false;
  }

  // The common flags, then the end of the command.
  MciError finish() {
    while (accept_common_flag()) {
    }
    // A word left over after the flags is an error: "stop clip wait now" fails at "now".
    return at_end() ? kOk : MCIERR_UNRECOGNIZED_KEYWORD;
  }

 private:
  const std::vector<Token>* tokens_;
  std::size_t pos_;
  Command* command_;
};

// Set by "nominal frame rate", the longest phrase in the tables below.
constexpr std::size_t kLongestPhrase = 3;

// A phrase of up to three keywords; unused places stay empty.
template <typename Item>
struct Phrase {
  std::array<std::string_view, kLongestPhrase> words;
  Item item;
};

template <typename Item, std::size_t N>
using KeywordTable = std::array<Phrase<Item>, N>;

// Accepts the first row whose words all follow, longest rows listed first.
template <typename Item, std::size_t N>
bool accept_phrase(Cursor& cursor, const KeywordTable<Item, N>& table, Item& out) {
  for (const auto& [words, item] : table) {
    // Each row is tried on a copy, so a row that matches only its first word costs nothing. For
    // "time" followed by something other than "format", the real cursor still stands before "time"
    // and the next row starts there.
    Cursor attempt = cursor;
    bool matched = true;
    // An empty place counts as matched without consuming a word, which lets short phrases share
    // the fixed-size array.
    for (std::string_view word : words) matched = matched && (word.empty() || attempt.accept(word));
    if (matched) {
      cursor = attempt;
      out = item;
      return true;
    }
  }
  return false;
}

MciError parse_rect(Cursor& cursor, Rect& rect) {
  std::int64_t* fields[] = {&rect.x, &rect.y, &rect.width, &rect.height};
  for (std::int64_t* field : fields)
    if (const MciError error = cursor.integer(*field); error != kOk) return error;
  // The position may be negative, but the size may not: "-10 0 320 240" passes and "0 0 -1 240" is
  // out of range. A size of zero passes as well.
  if (rect.width < 0 || rect.height < 0) return MCIERR_OUTOFRANGE;
  return kOk;
}

MciError parse_device_type(Cursor& cursor, OpenArgs& open) {
  std::string name;
  if (const MciError error = cursor.word(name); error != kOk) return error;
  open.type = device_type_from_name(name);
  return open.type ? kOk : MCIERR_INVALID_DEVICE_NAME;
}

// The style is checked for form and then dropped, as nothing in the Command keeps it.
MciError parse_style(Cursor& cursor) {
  if (cursor.accept("child") || cursor.accept("popup") || cursor.accept("overlapped")) return kOk;
  std::int64_t numeric_style = 0;
  const MciError error = cursor.integer(numeric_style);
  // The word could have been a style name or a number, so one that is neither is reported as a bad
  // constant. A missing word keeps its own error.
  return error == MCIERR_BAD_INTEGER ? MCIERR_BAD_CONSTANT : error;
}

MciError parse_open(Cursor& cursor, Command& command) {
  OpenArgs& open = command.open;
  open.element = command.device;
  // The first separator splits the word, so "a!b!c" gives the type name a and the element b!c. An
  // unknown type name is an error and is not taken as part of the file name.
  if (const std::size_t bang = open.element.find(kTypeSeparator); bang != std::string::npos) {
    open.type = device_type_from_name(open.element.substr(0, bang));
    open.element = open.element.substr(bang + 1);
    if (!open.type) return MCIERR_INVALID_DEVICE_NAME;
  }
  // Checked after the split, so a type and separator with nothing behind them are refused too.
  if (open.element.empty()) return MCIERR_FILENAME_REQUIRED;
  // Options may come in any order, and a repeated one replaces the earlier value, so "type" also
  // overrides a type given before the separator. "shareable" is accepted without effect.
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
      // A negative handle is refused above, so the conversion to unsigned keeps the value of an
      // accepted one.
      open.parent = static_cast<std::uint64_t>(handle);
    } else if (!cursor.accept_common_flag() && !cursor.accept("shareable")) {
      error = MCIERR_UNRECOGNIZED_KEYWORD;
    }
    if (error != kOk) return error;
  }
  return kOk;
}

MciError parse_play(Cursor& cursor, Command& command) {
  // The bounds and flags may come in any order, and the last of a repeated bound counts. Whether
  // "from" lies before "to" is not checked here.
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
  // Tracks whether "to" was seen, because seek_target defaults to Start and could not show that
  // the target is missing.
  bool have_target = false;
  while (!cursor.at_end()) {
    if (cursor.accept_common_flag()) continue;
    if (!cursor.accept("to")) return MCIERR_UNRECOGNIZED_KEYWORD;
    have_target = true;
    // The two names are tried before a number is expected, so any other word after "to" fails as a
    // bad integer.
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

// Rows with more words come first, because the first match wins. A one-word row placed before a
// longer phrase with the same start would take that word and leave the rest to fail in finish().
const KeywordTable<StatusItem, 16> kStatusItems{{
    {{"nominal", "frame", "rate"}, StatusItem::NominalFrameRate},
    {{"window", "handle"}, StatusItem::WindowHandle},
    {{"frame", "rate"}, StatusItem::FrameRate},
    {{"time", "format"}, StatusItem::TimeFormat},
    {{"media", "present"}, StatusItem::MediaPresent},
    {{"start", "position"}, StatusItem::StartPosition},
    {{"mode"}, StatusItem::Mode},
    {{"position"}, StatusItem::Position},
    {{"length"}, StatusItem::Length},
    {{"ready"}, StatusItem::Ready},
    {{"volume"}, StatusItem::Volume},
    {{"audio"}, StatusItem::Audio},
    {{"video"}, StatusItem::Video},
    {{"speed"}, StatusItem::Speed},
    {{"channels"}, StatusItem::Channels},
    {{"samplespersec"}, StatusItem::SamplesPerSecond},
}};

MciError parse_status(Cursor& cursor, Command& command) {
  // Separates a command that stops too early from one with an unknown item, which would otherwise
  // end in the same error.
  if (cursor.at_end()) return MCIERR_MISSING_PARAMETER;
  if (!accept_phrase(cursor, kStatusItems, command.status_item)) {
    // "time" or "frame" alone: the item is incomplete.
    if (cursor.accept("time") || cursor.accept("frame") || cursor.accept("window")) return MCIERR_MISSING_PARAMETER;
    return MCIERR_UNRECOGNIZED_KEYWORD;
  }
  return cursor.finish();
}

MciError parse_on_off(Cursor& cursor, Command& command, SetItem on, SetItem off) {
  cursor.accept("all");  // "set ... audio all off": both channels
  if (cursor.accept("on")) {
    command.set_item = on;
  } else if (cursor.accept("off")) {
    command.set_item = off;
  } else {
    // A missing word and a wrong one get different errors: "audio" alone lacks a parameter, while
    // "audio left" has a bad constant.
    return cursor.at_end() ? MCIERR_MISSING_PARAMETER : MCIERR_BAD_CONSTANT;
  }
  return kOk;
}

// Reads exactly one setting. Only the common flags may follow it, so two settings need two
// commands.
MciError parse_set(Cursor& cursor, Command& command) {
  if (cursor.at_end()) return MCIERR_MISSING_PARAMETER;
  MciError error = kOk;
  if (cursor.accept("time")) {
    if (!cursor.accept("format")) return MCIERR_MISSING_PARAMETER;
    // Without this test a command ending in "format" would be reported as a bad time format, not
    // as an incomplete one.
    if (cursor.at_end()) return MCIERR_MISSING_PARAMETER;
    command.set_item = SetItem::TimeFormat;
    if (cursor.accept("milliseconds") || cursor.accept("ms")) {
      command.time_format = TimeFormat::Milliseconds;
    } else if (cursor.accept("frames")) {
      command.time_format = TimeFormat::Frames;
    } else {
      return MCIERR_BAD_TIME_FORMAT;
    }
  } else if (cursor.accept("audio")) {
    error = parse_on_off(cursor, command, SetItem::AudioOn, SetItem::AudioOff);
  } else if (cursor.accept("video")) {
    error = parse_on_off(cursor, command, SetItem::VideoOn, SetItem::VideoOff);
  } else {
    return MCIERR_UNRECOGNIZED_KEYWORD;
  }
  // An error from the on/off part is returned as it is. finish() runs only when the setting was
  // read completely.
  return error != kOk ? error : cursor.finish();
}

// Uses the same set_item field as "set", which lets the executor send both verbs to one device
// method.
MciError parse_setaudio(Cursor& cursor, Command& command) {
  if (cursor.at_end()) return MCIERR_MISSING_PARAMETER;
  if (cursor.accept("volume")) {
    if (!cursor.accept("to")) return MCIERR_MISSING_PARAMETER;
    if (const MciError error = cursor.non_negative(command.volume); error != kOk) return error;
    constexpr std::int64_t kFullVolume = 1000;
    // Both ends are allowed: 0 and 1000 pass, and 1001 is out of range. A negative number was
    // already refused by non_negative.
    if (command.volume > kFullVolume) return MCIERR_OUTOFRANGE;
    command.set_item = SetItem::Volume;
    return cursor.finish();
  }
  if (cursor.accept("on")) {
    command.set_item = SetItem::AudioOn;
  } else if (cursor.accept("off")) {
    command.set_item = SetItem::AudioOff;
  } else {
    return MCIERR_UNRECOGNIZED_KEYWORD;
  }
  return cursor.finish();
}

MciError parse_rect_kind(Cursor& cursor, RectKind& kind) {
  if (cursor.at_end()) return MCIERR_MISSING_PARAMETER;
  if (cursor.accept("window")) {
    // Optional, and the result is ignored on purpose: "window client" and "window" give the same
    // kind.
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
    // Read into a local, so command.rect is set only from a complete rectangle. Without "at" it
    // stays absent, which asks for the default.
    Rect rect;
    if (const MciError error = parse_rect(cursor, rect); error != kOk) return error;
    command.rect = rect;
  }
  return kOk;
}

MciError parse_where(Cursor& cursor, Command& command) {
  if (const MciError error = parse_rect_kind(cursor, command.rect_kind); error != kOk) return error;
  return cursor.finish();
}

// Only "state" followed by show or hide is understood. Each word is preceded by an end test, so a
// shortened command counts as incomplete rather than unknown.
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
  return cursor.finish();
}

MciError parse_step(Cursor& cursor, Command& command) {
  bool reverse = false;
  std::int64_t frames = 1;
  while (!cursor.at_end()) {
    if (cursor.accept_common_flag()) continue;
    if (cursor.accept("reverse")) {
      reverse = true;
    } else if (cursor.accept("by")) {
      // The count itself may not be negative, since the direction comes from "reverse" alone. A
      // count of 0 passes.
      if (const MciError error = cursor.non_negative(frames); error != kOk) return error;
    } else {
      return MCIERR_UNRECOGNIZED_KEYWORD;
    }
  }
  // The sign is applied once the whole command is read, so "reverse by 5" and "by 5 reverse" both
  // give -5. A plain "step" gives 1.
  command.step_frames = reverse ? -frames : frames;
  return kOk;
}

MciError parse_cue(Cursor& cursor, Command& command) {
  while (!cursor.at_end()) {
    // "output" changes nothing and may be left out. "to" is optional too, and without it
    // command.to stays absent.
    if (cursor.accept_common_flag() || cursor.accept("output")) continue;
    if (cursor.accept("input")) return MCIERR_UNSUPPORTED_FUNCTION;  // nothing records here
    if (!cursor.accept("to")) return MCIERR_UNRECOGNIZED_KEYWORD;
    std::int64_t value = 0;
    if (const MciError error = cursor.non_negative(value); error != kOk) return error;
    command.to = value;
  }
  return kOk;
}

// No phrase here is the beginning of another, so the order of the rows does not affect the result.
const KeywordTable<CapabilityItem, 15> kCapabilityItems{{
    {{"can", "eject"}, CapabilityItem::CanEject},         {{"can", "play"}, CapabilityItem::CanPlay},
    {{"can", "record"}, CapabilityItem::CanRecord},       {{"can", "save"}, CapabilityItem::CanSave},
    {{"can", "freeze"}, CapabilityItem::CanFreeze},       {{"can", "lock"}, CapabilityItem::CanLock},
    {{"can", "reverse"}, CapabilityItem::CanReverse},     {{"can", "stretch"}, CapabilityItem::CanStretch},
    {{"can", "test"}, CapabilityItem::CanTest},           {{"compound", "device"}, CapabilityItem::CompoundDevice},
    {{"device", "type"}, CapabilityItem::DeviceType},     {{"has", "audio"}, CapabilityItem::HasAudio},
    {{"has", "video"}, CapabilityItem::HasVideo},         {{"uses", "files"}, CapabilityItem::UsesFiles},
    {{"windows"}, CapabilityItem::Windows},
}};

MciError parse_capability(Cursor& cursor, Command& command) {
  if (cursor.at_end()) return MCIERR_MISSING_PARAMETER;
  if (!accept_phrase(cursor, kCapabilityItems, command.capability_item)) return MCIERR_UNRECOGNIZED_KEYWORD;
  return cursor.finish();
}

const KeywordTable<InfoItem, 4> kInfoItems{{
    {{"window", "text"}, InfoItem::WindowText},
    {{"product"}, InfoItem::Product},
    {{"file"}, InfoItem::File},
    {{"version"}, InfoItem::Version},
}};

MciError parse_info(Cursor& cursor, Command& command) {
  if (cursor.at_end()) return MCIERR_MISSING_PARAMETER;
  // accept_phrase leaves the cursor alone when nothing matches, so "window" without "text" is
  // reported as an unknown keyword here.
  if (!accept_phrase(cursor, kInfoItems, command.info_item)) return MCIERR_UNRECOGNIZED_KEYWORD;
  return cursor.finish();
}

// The device word may be "all", a type or an open device. That is decided when the command runs,
// not here.
MciError parse_sysinfo(Cursor& cursor, Command& command) {
  if (cursor.at_end()) return MCIERR_MISSING_PARAMETER;
  if (cursor.accept("quantity")) {
    command.sysinfo_item = SysinfoItem::Quantity;
    command.sysinfo_open_only = cursor.accept("open");
  } else if (cursor.accept("name")) {
    command.sysinfo_item = SysinfoItem::Name;
    // Only negative numbers are refused at this point. An index of 0, or one past the end of the
    // list, is caught by system_info, which knows the length. "open" has to come after the number.
    if (const MciError error = cursor.non_negative(command.sysinfo_index); error != kOk) return error;
    command.sysinfo_open_only = cursor.accept("open");
  } else if (cursor.accept("installname")) {
    command.sysinfo_item = SysinfoItem::InstallName;
  } else {
    return MCIERR_UNRECOGNIZED_KEYWORD;
  }
  return cursor.finish();
}

MciError parse_arguments(Cursor& cursor, Command& command) {
  switch (command.verb) {
    case Verb::Open: return parse_open(cursor, command);
    case Verb::Play: return parse_play(cursor, command);
    case Verb::Seek: return parse_seek(cursor, command);
    case Verb::Status: return parse_status(cursor, command);
    case Verb::Set: return parse_set(cursor, command);
    case Verb::Setaudio: return parse_setaudio(cursor, command);
    case Verb::Put: return parse_put(cursor, command);
    case Verb::Where: return parse_where(cursor, command);
    case Verb::Window: return parse_window(cursor, command);
    case Verb::Step: return parse_step(cursor, command);
    case Verb::Cue: return parse_cue(cursor, command);
    case Verb::Capability: return parse_capability(cursor, command);
    case Verb::Info: return parse_info(cursor, command);
    case Verb::Sysinfo: return parse_sysinfo(cursor, command);
    case Verb::Close:
    case Verb::Pause:
    case Verb::Resume:
    // These verbs take no arguments of their own, only the common flags.
    case Verb::Stop: return cursor.finish();
    case Verb::Unsupported: return kOk;  // the device decides; its arguments are not read
  }
  // Every verb returns from the switch, so this is reached only by a value outside the
  // enumeration.
  return MCIERR_PARSER_INTERNAL;
}

std::optional<Verb> find_verb(const Token& token) {
  // A quoted first word cannot be a verb, even when its text matches one.
  if (token.quoted) return std::nullopt;
  for (const auto& [name, verb] : kVerbs)
    if (equals_no_case(token.text, name)) return verb;
  for (std::string_view name : kUnsupportedVerbs)
    if (equals_no_case(token.text, name)) return Verb::Unsupported;
  return std::nullopt;
}

// Commands that return information cannot go to "all" devices at once.
bool accepts_all(Verb verb) {
  switch (verb) {
    case Verb::Close:
    case Verb::Play:
    case Verb::Pause:
    case Verb::Resume:
    case Verb::Stop:
    case Verb::Seek:
    case Verb::Set:
    case Verb::Setaudio:
    case Verb::Sysinfo:
    case Verb::Cue:
    case Verb::Step: return true;
    // The refused verbs include some that return nothing, such as open, put and window, and the
    // unsupported ones: "record all" fails here before any device is asked.
    default: return false;
  }
}

// Token positions shared by all commands: verb, device name, then the arguments.
constexpr std::size_t kVerbIndex = 0;
constexpr std::size_t kDeviceIndex = 1;
constexpr std::size_t kFirstArgumentIndex = 2;

}  // namespace

MciError parse_command(std::string_view text, Command& command) {
  std::vector<Token> tokens;
  // Until the verb is recognized the caller's command is left as it was. After that point it may
  // be partly filled when an error is returned.
  if (const MciError error = tokenize(text, tokens); error != kOk) return error;
  if (tokens.empty()) return MCIERR_MISSING_COMMAND_STRING;
  const auto verb = find_verb(tokens[kVerbIndex]);
  if (!verb) return MCIERR_UNRECOGNIZED_COMMAND;
  // Starts from the defaults so that a reused Command carries nothing over. This matters for
  // optional fields such as from, to and rect, where absent has a meaning of its own.
  command = Command{};
  command.verb = *verb;
  command.verb_text = tokens[kVerbIndex].text;
  // Every verb needs a second word, sysinfo and the unsupported verbs included.
  if (tokens.size() <= kDeviceIndex) return MCIERR_MISSING_DEVICE_NAME;
  const Token& device = tokens[kDeviceIndex];
  command.device = device.text;
  // A quoted "all" is an ordinary device name, so a device with that alias can still be addressed
  // on its own.
  command.all = !device.quoted && equals_no_case(device.text, "all");
  if (command.all && !accepts_all(command.verb)) return MCIERR_CANNOT_USE_ALL;
  // With just a verb and a device the start equals the token count, so the cursor is at its end
  // from the beginning.
  Cursor cursor(tokens, kFirstArgumentIndex, command);
  return parse_arguments(cursor, command);
}

}  // namespace winmm
