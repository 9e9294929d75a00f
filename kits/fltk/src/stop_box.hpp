#pragma once
// A modal message box with the stop icon and an OK button, kept above the other windows and owned
// by the program's window; returns when the user has closed it.

#include <string_view>

namespace qv::fltk {

void show_stop_box(std::string_view text, std::string_view title);

}  // namespace qv::fltk
