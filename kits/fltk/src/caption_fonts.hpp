#pragma once
// The caption fonts of the control table: each entry names an FLTK font slot and a size. Slots are
// shared by name and style; fontconfig picks the face (a metric-compatible one where the named
// family is absent).

#include <map>
#include <string>

#include <FL/Enumerations.H>

#include "qv/kit/toolkit.hpp"

namespace qv::fltk {

struct CaptionFont {
  Fl_Font face = FL_HELVETICA;
  int size = 14;
};

class CaptionFonts {
 public:
  void create(std::size_t entry, const kit::FontRequest& request);
  // Xft faces are shared by FLTK's font slots and freed with the display; only the entry goes.
  void erase(std::size_t entry) { entries_.erase(entry); }
  // The entry's font, or the default one when it has none.
  CaptionFont font(std::size_t entry) const;

 private:
  Fl_Font slot(const std::string& name, bool bold, bool italic);

  std::map<std::size_t, CaptionFont> entries_;
  std::map<std::string, Fl_Font> slots_;
  std::map<std::string, std::string> names_;  // FLTK keeps the name pointer
  int next_ = FL_FREE_FONT;
};

}  // namespace qv::fltk
