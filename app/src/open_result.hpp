#pragma once
// What the movie window shows when "test.avi" cannot be opened. The generated procedure ignores
// the result of its commands, so a missing file would leave the window black: instead the kit
// shows the reason on a panel over the video's rectangle. A kit without windows shows nothing, as
// in the start-up tests.

#include <cstdint>
#include <string>
#include <string_view>

#include "qv/value.hpp"

namespace qv::movie {

// The rectangle MYPLAY puts the video in, in the window's client area.
inline constexpr int kVideoLeft = 90;
inline constexpr int kVideoTop = 50;
inline constexpr int kVideoWidth = 400;
inline constexpr int kVideoHeight = 300;

// Called by MYOPEN with its command's result: a failure shows its reason, a success takes it away.
// window: the native handle of the movie window.
void show_open_result(Runtime& rt, std::int64_t window, std::int64_t result);

// The reason shown for a failed open: the file, the library's text for the number (empty when it
// has none), and the number.
inline std::string open_failure_text(std::int64_t result, std::string_view library_text) {
  constexpr std::int64_t kNotCallable = -2000;  // CALLDLL32: no such library or function
  std::string text = "Cannot open test.avi: ";
  if (result == kNotCallable)
    text += "mciSendString in winmm.dll cannot be called.";
  else if (!library_text.empty())
    text += library_text;
  else
    text += "the multimedia interface refused it.";
  return text + " (error " + std::to_string(result) + ")";
}

// send_media_command (media_command.cpp), keeping CALLDLL32's result: the command's error
// number, or -2000 when the function cannot be reached.
Value send_media_command_for_result(Runtime& rt, const Value& command);

}  // namespace qv::movie
