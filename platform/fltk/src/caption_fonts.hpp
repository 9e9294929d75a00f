#pragma once
// Maps a font name and style to an FLTK font slot; fontconfig picks the face (a metric-compatible
// one where the named family is absent).

#include <map>
#include <string>

#include <FL/Enumerations.H>

namespace qv::fltk {

struct FontStyle {
  bool bold = false;
  bool italic = false;
};

class CaptionFonts {
 public:
  Fl_Font font(const std::string& name, FontStyle style);

 private:
  std::map<std::string, Fl_Font> slots_;
  std::map<std::string, std::string> names_;  // FLTK keeps the name pointer
  int next_ = FL_FREE_FONT;
};

}  // namespace qv::fltk
