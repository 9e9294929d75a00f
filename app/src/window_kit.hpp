#pragma once
// The GUI kit the movie program runs on: FLTK on an X display, the Windows user interface on
// Windows. One source file per platform.

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {
class Runtime;
}

namespace qv::movie {

// What the usage text says the window needs.
extern const std::string_view kWindowNeeds;

// Installs the platform's kit. False, with a line on standard error saying why, when it cannot.
bool install_window_kit(Runtime& rt);

// The multimedia library's text for one of its error numbers; empty when it has none.
std::string media_error_text(std::int64_t error);

}  // namespace qv::movie
