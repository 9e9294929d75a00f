#pragma once
// A modal message box with the stop icon and an OK button, kept above the other windows and owned
// by the program's window when there is one; returns when the user has closed it.

#include <windows.h>

#include <string_view>

namespace qv::win32 {

void show_stop_box(HWND owner, std::string_view text, std::string_view title);

}  // namespace qv::win32
