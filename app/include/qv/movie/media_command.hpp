#pragma once
// One multimedia command sent the way the generated code sends it: CALLDLL32 with
// "mciSendString", "winmm.dll", the command text and 0, 128, 0. The result is discarded.

#include <string_view>

#include "qv/value.hpp"

namespace qv::movie {

inline constexpr std::string_view kCommandFunction = "mciSendString";
inline constexpr std::string_view kCommandLibrary = "winmm.dll";
inline constexpr int kReturnBuffer = 0;
inline constexpr int kReturnLength = 128;
inline constexpr int kCallbackWindow = 0;

void send_media_command(Runtime& rt, const Value& command);

}  // namespace qv::movie
