#pragma once
// The program's icon resources (TELXICON and any other the program file holds), in the sizes the
// title bar and the task switcher show.

#include <windows.h>

#include <string_view>

namespace qv::win32 {

struct WindowIcons {
  HICON big = nullptr;
  HICON small = nullptr;
};

// Both null when the program file holds no icon of that name. Shared icons: never destroyed.
WindowIcons load_icon_resource(std::string_view name);

}  // namespace qv::win32
