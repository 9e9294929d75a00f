#pragma once
// The fonts of the kit's controls. Each control gets its own font, as the control table lists one
// font entry per control; erasing the entry deletes the font, and controls drawn after that fall
// back to the system's default font.

#include <windows.h>

#include <map>

#include "qv/kit/toolkit.hpp"

namespace qv::win32 {

class CaptionFonts {
 public:
  CaptionFonts() = default;
  ~CaptionFonts();
  CaptionFonts(const CaptionFonts&) = delete;
  CaptionFonts& operator=(const CaptionFonts&) = delete;

  // Creates the font for the control-table entry `entry` (1-based); sizes in points. False when
  // Windows refuses.
  bool create(std::size_t entry, const kit::FontRequest& request);
  // The entry's font, or the default GUI font when it has none or it was erased.
  HFONT font(std::size_t entry) const;
  void erase(std::size_t entry);

 private:
  std::map<std::size_t, HFONT> fonts_;
};

}  // namespace qv::win32
