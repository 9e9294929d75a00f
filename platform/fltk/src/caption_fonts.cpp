#include "caption_fonts.hpp"

#include <FL/Fl.H>

namespace qv::fltk {

namespace {
// The Xft backend reads the first character of a font name as its style.
char style_prefix(FontStyle s) {
  if (s.bold && s.italic) return 'P';
  if (s.bold) return 'B';
  if (s.italic) return 'I';
  return ' ';
}
}  // namespace

Fl_Font CaptionFonts::font(const std::string& name, FontStyle style) {
  if (name.empty()) return FL_HELVETICA;
  const std::string key = style_prefix(style) + name;
  if (auto it = slots_.find(key); it != slots_.end()) return it->second;
  const auto slot = static_cast<Fl_Font>(next_++);
  const std::string& stored = names_.emplace(key, key).first->second;
  Fl::set_font(slot, stored.c_str());
  slots_.emplace(key, slot);
  return slot;
}

}  // namespace qv::fltk
