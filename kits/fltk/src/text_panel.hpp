#pragma once
// A panel of text over a rectangle of a window, in place of a picture.

#include <cstdint>
#include <string_view>

#include "qv/gui_kit.hpp"

namespace qv::fltk {

// parent: the window's X handle. The window keeps the panel among its children; an empty text
// hides it.
void show_text_panel(std::uintptr_t parent, PanelArea area, std::string_view text);

}  // namespace qv::fltk
