/*
 * Turns font requests into FLTK font slots, registering each name and style once, and remembers
 * which slot and size a control-table entry uses.
 */
#include "caption_fonts.hpp"

#include <FL/Fl.H>

namespace qv::fltk {

namespace {
// The Xft backend reads the first character of a font name as its style.
char style_prefix(bool bold, bool italic) {
  if (bold && italic) return 'P';
  if (bold) return 'B';
  if (italic) return 'I';
  return ' ';
}
}  // namespace

void CaptionFonts::create(std::size_t entry, const kit::FontRequest& request) {
  const CaptionFont defaults;
  entries_[entry] = {slot(request.name, request.bold, request.italic), request.size.value_or(defaults.size)};
}

CaptionFont CaptionFonts::font(std::size_t entry) const {
  if (auto it = entries_.find(entry); it != entries_.end()) return it->second;
  return {};
}

Fl_Font CaptionFonts::slot(const std::string& name, bool bold, bool italic) {
  if (name.empty()) return FL_HELVETICA;
  // Bold "Arial" gives the key "BArial" and plain gives " Arial", so each style has its own slot.
  const std::string key = style_prefix(bold, italic) + name;
  if (auto it = slots_.find(key); it != slots_.end()) return it->second;
  const auto slot = static_cast<Fl_Font>(next_++);
  // Map nodes never move, so the pointer handed to FLTK stays valid as more names are added.
  const std::string& stored = names_.emplace(key, key).first->second;
  Fl::set_font(slot, stored.c_str());
  slots_.emplace(key, slot);
  return slot;
}

}  // namespace qv::fltk
