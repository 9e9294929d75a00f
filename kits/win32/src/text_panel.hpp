#pragma once
// A panel of text over a rectangle of a window, in place of a picture.

#include <cstdint>
#include <string_view>

#include "qv/gui_kit.hpp"

namespace qv::win32 {

// parent: the window's handle. The panel is a child window under a fixed control ID holding the
// text as its window text; an empty text destroys it.
void show_text_panel(std::uintptr_t parent, PanelArea area, std::string_view text);

}  // namespace qv::win32
