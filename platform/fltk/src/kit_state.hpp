#pragma once
// The kit's state, kept as a runtime service: its windows by name, the window being defined,
// the control table, and an error that must cross the message loop.

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "caption_fonts.hpp"
#include "qv/gui_kit.hpp"

namespace qv::fltk {

class KitWindow;

struct KitState {
  KitState();
  ~KitState();
  KitState(const KitState&) = delete;
  KitState& operator=(const KitState&) = delete;

  // Names compared without regard to case; nullptr when unknown.
  KitWindow* find(std::string_view name) const;

  std::vector<std::unique_ptr<KitWindow>> windows;
  KitWindow* defining = nullptr;
  std::vector<ControlEntry> controls;
  CaptionFonts fonts;
  // An error raised inside a button's action, rethrown when the loop has ended.
  std::exception_ptr pending_error;
};

}  // namespace qv::fltk
