#pragma once
// Tells the window manager which frame parts and functions a window has, through the
// _MOTIF_WM_HINTS property that window managers read for functions and decorations.
// FLTK sets its own hints when it creates a window; these replace them.

#include <X11/Xlib.h>

#include "qv/kit/toolkit.hpp"

namespace qv::fltk {

// The window must be shown already; it is mapped again with the hints.
void apply_frame_hints(Display* display, Window window, const kit::FrameStyle& frame);

// Asks the window manager to keep the window above the others (_NET_WM_STATE_ABOVE).
void keep_above(Display* display, Window window);

}  // namespace qv::fltk
