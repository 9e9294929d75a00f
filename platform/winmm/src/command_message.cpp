// mciSendCommandA: each message is written as the string command it stands
// for and runs through the same path, so both interfaces behave alike.
// Rectangles travel as left, top, width, height in a RECT, as the string
// interface writes them.
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "device_registry.hpp"
#include "winmm_command.hpp"

namespace winmm {

// The string interface's entry point, which run() calls. The parameter types must match the
// definition exactly, or this declares a different overload and the link fails.
MciError send_string(const char* command, char* return_buffer, unsigned return_length, void* callback_window);

namespace {

// Size of the reply buffer in run(), including the terminating zero.
constexpr unsigned kReplyCapacity = 256;

// Quotes keep a name with spaces together as one token. They also stop a device called all from
// being read as the keyword, which the parser accepts only unquoted. A null text becomes an empty
// pair of quotes.
std::string quoted(const char* text) { return std::string("\"") + (text != nullptr ? text : "") + "\""; }

// Each word brings its own leading space, so the result can be appended to any command and is
// empty when neither flag is set.
std::string flag_words(std::uintptr_t flags) {
  std::string words;
  if ((flags & MCI_WAIT) != 0) words += " wait";
  if ((flags & MCI_NOTIFY) != 0) words += " notify";
  return words;
}

// The open device's name as a string command addresses it.
bool device_name(MCIDEVICEID id, std::string& name) {
  DeviceRegistry& registry = DeviceRegistry::instance();
  // The lock covers the lookup and the copying of the name. It is released on return, before the
  // caller goes on to run the command, so what is carried forward is the copied text and not the
  // device pointer.
  std::lock_guard<std::mutex> guard(registry.lock());
  const MediaDevice* device = registry.find(static_cast<unsigned>(id));
  if (device == nullptr) return false;
  name = quoted(device->name().c_str());
  return true;
}

// The buffer starts out as an empty string, so a command that writes no reply yields empty text.
// The reply is copied on failure too, so callers check the error before using it.
MciError run(const std::string& text, std::uintptr_t callback, std::string* reply = nullptr) {
  char buffer[kReplyCapacity] = "";
  const MciError error = send_string(text.c_str(), buffer, kReplyCapacity, reinterpret_cast<void*>(callback));
  if (reply != nullptr) *reply = buffer;
  return error;
}

// The caller has already ruled out a null block. A string member counts only when its flag is set.
// A null type or alias is treated as not given, but the element name is required.
MciError open_message(std::uintptr_t flags, MCI_OPEN_PARMSA* open) {
  if ((flags & MCI_OPEN_ELEMENT) == 0 || open->lpstrElementName == nullptr) return MCIERR_FILENAME_REQUIRED;
  std::string text = "open " + quoted(open->lpstrElementName);
  if ((flags & MCI_OPEN_TYPE) != 0 && open->lpstrDeviceType != nullptr)
    text += std::string(" type ") + open->lpstrDeviceType;
  if ((flags & MCI_OPEN_ALIAS) != 0 && open->lpstrAlias != nullptr) text += " alias " + quoted(open->lpstrAlias);
  std::string reply;
  const MciError error = run(text + flag_words(flags), open->dwCallback, &reply);
  // The reply to a successful open is the device id in decimal, so "3" becomes device 3. On
  // failure wDeviceID keeps what the caller had in it.
  if (error == kOk) open->wDeviceID = static_cast<MCIDEVICEID>(std::strtoul(reply.c_str(), nullptr, 10));
  return error;
}

std::uintptr_t mode_number(const std::string& mode) {
  if (mode == "stopped") return MCI_MODE_STOP;
  if (mode == "playing") return MCI_MODE_PLAY;
  if (mode == "paused") return MCI_MODE_PAUSE;
  // Any other mode text, an empty one included, is reported as not ready.
  return MCI_MODE_NOT_READY;
}

// Turns the item number into the words of a status command, then the text reply back into a number
// for dwReturn. On any error dwReturn is left untouched.
MciError status_message(const std::string& device, std::uintptr_t flags, MCI_STATUS_PARMS* status) {
  if ((flags & MCI_STATUS_ITEM) == 0) return MCIERR_MISSING_PARAMETER;
  const char* item = nullptr;
  switch (status->dwItem) {
    case MCI_STATUS_LENGTH: item = "length"; break;
    case MCI_STATUS_POSITION: item = "position"; break;
    case MCI_STATUS_MODE: item = "mode"; break;
    case MCI_STATUS_MEDIA_PRESENT: item = "media present"; break;
    case MCI_STATUS_TIME_FORMAT: item = "time format"; break;
    case MCI_STATUS_READY: item = "ready"; break;
    default: return MCIERR_UNSUPPORTED_FUNCTION;
  }
  std::string reply;
  const MciError error = run("status " + device + " " + item + flag_words(flags), status->dwCallback, &reply);
  if (error != kOk) return error;
  // The mode and the time format answer with words that need their own mapping, so they are
  // settled first. The rest are either true or false or a decimal number: "true" becomes MCI_TRUE
  // and "5000" becomes 5000.
  if (status->dwItem == MCI_STATUS_MODE)
    status->dwReturn = mode_number(reply);
  else if (status->dwItem == MCI_STATUS_TIME_FORMAT)
    status->dwReturn = reply == "frames" ? MCI_FORMAT_FRAMES : MCI_FORMAT_MILLISECONDS;
  else if (reply == "true" || reply == "false")
    status->dwReturn = reply == "true" ? MCI_TRUE : MCI_FALSE;
  else
    status->dwReturn = std::strtoull(reply.c_str(), nullptr, 10);
  return kOk;
}

// The right and bottom members are written as they stand, because they hold the size. A RECT of
// 10, 20, 320, 240 gives " at 10 20 320 240", which parse_rect reads as x, y, width and height.
std::string rect_words(const RECT& rect) {
  return " at " + std::to_string(rect.left) + " " + std::to_string(rect.top) + " " + std::to_string(rect.right) +
         " " + std::to_string(rect.bottom);
}

// The rectangle a put or where message names, as its words; null when it names none or one
// this library does not keep (frame, video, max).
const char* rect_kind(std::uintptr_t flags, bool put) {
  const std::uintptr_t unsupported =
      put ? (MCI_DGV_PUT_FRAME | MCI_DGV_PUT_VIDEO) : (MCI_DGV_WHERE_FRAME | MCI_DGV_WHERE_VIDEO | MCI_DGV_WHERE_MAX);
  // Tested first, so a message that combines one of these with a supported rectangle is refused as
  // a whole.
  if ((flags & unsupported) != 0) return nullptr;
  // The put flags are tested for where messages as well, which relies on the where flags for the
  // same rectangles having equal values. If several are set, destination goes before source, and
  // source before window.
  if ((flags & MCI_DGV_PUT_DESTINATION) != 0) return " destination";
  if ((flags & MCI_DGV_PUT_SOURCE) != 0) return " source";
  if ((flags & MCI_DGV_PUT_WINDOW) != 0) return put && (flags & MCI_DGV_PUT_CLIENT) != 0 ? " window client" : " window";
  return nullptr;
}

MciError put_message(const std::string& device, std::uintptr_t flags, const MCI_DGV_RECT_PARMS* put,
                     std::uintptr_t callback) {
  const char* kind = rect_kind(flags, true);
  // A null kind has two causes, so the flags are looked at again to tell an unsupported rectangle
  // from a missing one.
  if (kind == nullptr) return (flags & (MCI_DGV_PUT_FRAME | MCI_DGV_PUT_VIDEO)) != 0 ? MCIERR_UNSUPPORTED_FUNCTION
                                                                                      : MCIERR_MISSING_PARAMETER;
  std::string text = "put " + device + kind;
  // The block is needed only when a rectangle is given. Without this flag no "at" is written, and
  // the command asks for the default rectangle.
  if ((flags & MCI_DGV_RECT) != 0) {
    if (put == nullptr) return MCIERR_NULL_PARAMETER_BLOCK;
    text += rect_words(put->rc);
  }
  return run(text + flag_words(flags), callback);
}

MciError where_message(const std::string& device, std::uintptr_t flags, MCI_DGV_RECT_PARMS* where) {
  if (where == nullptr) return MCIERR_NULL_PARAMETER_BLOCK;
  const char* kind = rect_kind(flags, false);
  if (kind == nullptr)
    return (flags & (MCI_DGV_WHERE_FRAME | MCI_DGV_WHERE_VIDEO | MCI_DGV_WHERE_MAX)) != 0 ? MCIERR_UNSUPPORTED_FUNCTION
                                                                                          : MCIERR_MISSING_PARAMETER;
  std::string reply;
  const MciError error = run("where " + device + kind + flag_words(flags), where->dwCallback, &reply);
  if (error != kOk) return error;
  long long x = 0, y = 0, width = 0, height = 0;
  // The reply has to hold four numbers. They are read into locals first, so rc is filled
  // completely or not at all.
  if (std::sscanf(reply.c_str(), "%lld %lld %lld %lld", &x, &y, &width, &height) != 4) return MCIERR_DRIVER_INTERNAL;
  where->rc = RECT{static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(width),
                   static_cast<int32_t>(height)};
  return kOk;
}

// The string command knows only show and hide, so the minimizing commands count as hide. Every
// other value, SW_SHOWMAXIMIZED for example, counts as show.
bool hides(std::uint32_t show_command) {
  return show_command == SW_HIDE || show_command == SW_MINIMIZE || show_command == SW_SHOWMINIMIZED ||
         show_command == SW_SHOWMINNOACTIVE || show_command == SW_FORCEMINIMIZE;
}

MciError window_message(const std::string& device, std::uintptr_t flags, const MCI_DGV_WINDOW_PARMSA* window,
                        std::uintptr_t callback) {
  // A request to change the window handle or text is refused before the state is considered, so no
  // message is carried out in part.
  if ((flags & (MCI_DGV_WINDOW_HWND | MCI_DGV_WINDOW_TEXT)) != 0) return MCIERR_UNSUPPORTED_FUNCTION;
  if ((flags & MCI_DGV_WINDOW_STATE) == 0) return MCIERR_MISSING_PARAMETER;
  if (window == nullptr) return MCIERR_NULL_PARAMETER_BLOCK;
  const char* state = hides(window->nCmdShow) ? " state hide" : " state show";
  return run("window " + device + state + flag_words(flags), callback);
}

MciError device_message(MCIDEVICEID id, unsigned message, std::uintptr_t flags, std::uintptr_t parameters) {
  std::string device;
  // The id is resolved before the message is looked at, so an unknown id is reported even for an
  // unknown message.
  if (!device_name(id, device)) return MCIERR_INVALID_DEVICE_ID;
  // The parameter blocks begin with dwCallback, so it can be read through the generic block
  // whatever the message. A null block gives callback 0.
  const auto* generic = reinterpret_cast<const MCI_GENERIC_PARMS*>(parameters);
  const std::uintptr_t callback = generic != nullptr ? generic->dwCallback : 0;
  const std::string words = flag_words(flags);
  switch (message) {
    case MCI_CLOSE: return run("close " + device + words, callback);
    case MCI_STOP: return run("stop " + device + words, callback);
    case MCI_PAUSE: return run("pause " + device + words, callback);
    case MCI_RESUME: return run("resume " + device + words, callback);
    case MCI_PLAY: {
      std::string text = "play " + device;
      const auto* play = reinterpret_cast<const MCI_PLAY_PARMS*>(parameters);
      // A bound is written only when both its flag and the block are present. The numbers pass
      // unchanged and are read in the device's current time format.
      if (play != nullptr && (flags & MCI_FROM) != 0) text += " from " + std::to_string(play->dwFrom);
      if (play != nullptr && (flags & MCI_TO) != 0) text += " to " + std::to_string(play->dwTo);
      return run(text + words, callback);
    }
    case MCI_SEEK: {
      const auto* seek = reinterpret_cast<const MCI_SEEK_PARMS*>(parameters);
      std::string target;
      // Start wins over end, and end over a position. MCI_TO with dwTo 1500 ends in "to 1500",
      // while MCI_TO without a block counts as a missing parameter.
      if ((flags & MCI_SEEK_TO_START) != 0) target = "start";
      else if ((flags & MCI_SEEK_TO_END) != 0) target = "end";
      else if ((flags & MCI_TO) != 0 && seek != nullptr) target = std::to_string(seek->dwTo);
      else return MCIERR_MISSING_PARAMETER;
      return run("seek " + device + " to " + target + words, callback);
    }
    case MCI_SET: {
      const auto* set = reinterpret_cast<const MCI_SET_PARMS*>(parameters);
      // The time format is the one setting accepted here, so a message without that flag is turned
      // away.
      if (set == nullptr || (flags & MCI_SET_TIME_FORMAT) == 0) return MCIERR_MISSING_PARAMETER;
      const char* format = set->dwTimeFormat == MCI_FORMAT_FRAMES         ? "frames"
                           : set->dwTimeFormat == MCI_FORMAT_MILLISECONDS ? "milliseconds"
                                                                          : nullptr;
      if (format == nullptr) return MCIERR_BAD_TIME_FORMAT;
      return run("set " + device + " time format " + format + words, callback);
    }
    case MCI_STATUS: {
      // Not const, unlike most blocks here, because the answer is written into it.
      auto* status = reinterpret_cast<MCI_STATUS_PARMS*>(parameters);
      if (status == nullptr) return MCIERR_NULL_PARAMETER_BLOCK;
      return status_message(device, flags, status);
    }
    case MCI_PUT: return put_message(device, flags, reinterpret_cast<const MCI_DGV_RECT_PARMS*>(parameters), callback);
    case MCI_WHERE: return where_message(device, flags, reinterpret_cast<MCI_DGV_RECT_PARMS*>(parameters));
    case MCI_WINDOW:
      return window_message(device, flags, reinterpret_cast<const MCI_DGV_WINDOW_PARMSA*>(parameters), callback);
    default: return MCIERR_UNRECOGNIZED_COMMAND;
  }
}

}  // namespace
}  // namespace winmm

extern "C" MCIERROR mciSendCommandA(MCIDEVICEID device, unsigned message, uintptr_t flags, uintptr_t parameters) {
  // Opening is split off because there is no device to look up yet: the device argument is
  // ignored, and the new id comes back in the block.
  if (message == MCI_OPEN) {
    auto* open = reinterpret_cast<MCI_OPEN_PARMSA*>(parameters);
    return open != nullptr ? winmm::open_message(flags, open) : MCIERR_NULL_PARAMETER_BLOCK;
  }
  return winmm::device_message(device, message, flags, parameters);
}
