#pragma once
// The kit's state, kept as a runtime service: its windows by name, the window being defined, the
// control table with the fonts it owns, and an error that must cross the message loop.

#include <windows.h>

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "caption_fonts.hpp"
#include "qv/gui_kit.hpp"

namespace qv::win32 {

class KitWindow;

struct KitState {
  KitState();
  ~KitState();
  KitState(const KitState&) = delete;
  KitState& operator=(const KitState&) = delete;

  // Names compared without regard to case; nullptr when unknown.
  KitWindow* find(std::string_view name) const;
  // The kit window of a native handle, or of the top-level window that holds it; nullptr otherwise.
  KitWindow* top_level_of(HWND handle) const;
  // The main window, else the first window the kit made; nullptr before any.
  KitWindow* owner_window() const;

  std::vector<std::unique_ptr<KitWindow>> windows;
  KitWindow* defining = nullptr;
  std::vector<ControlEntry> controls;
  CaptionFonts fonts;
  // An error raised inside a button's action, rethrown when the loop has ended.
  std::exception_ptr pending_error;
};

}  // namespace qv::win32
