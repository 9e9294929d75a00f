/*
 * Forwards message, panel and process requests to the kit's helpers and edits the shared control
 * table in KitState directly. Entries are blanked rather than removed, so the positions of the
 * others stay valid.
 */
#include "fltk_gui_kit.hpp"

#include "kit_state.hpp"
#include "qv/stderr_gui_kit.hpp"
#include "stop_box.hpp"
#include "text_panel.hpp"

namespace qv::fltk {

void FltkGuiKit::message_stop(std::string_view text, std::string_view title) { show_stop_box(text, title); }

void FltkGuiKit::release_hot_key(std::uintptr_t parent, std::int64_t id) {
  // The loop does not stop at the first match, so duplicates are cleared too.
  for (ControlEntry& e : state_.controls)
    if (e.type == kHotKeyEntry && e.parent == parent && e.id == id) e = ControlEntry{};
}

// Indexes count from 1: index 1 clears controls[0], and 0 or one past the size is ignored.
void FltkGuiKit::erase_font(std::size_t index) {
  // Xft faces are shared by FLTK's font slots and freed with the display; the entry goes.
  if (index >= 1 && index <= state_.controls.size()) state_.controls[index - 1] = ControlEntry{};
}

std::vector<ControlEntry> FltkGuiKit::control_table() const { return state_.controls; }

std::string FltkGuiKit::exe_file_name() const { return running_program_path(); }

void FltkGuiKit::show_panel(std::uintptr_t parent, PanelArea area, std::string_view text) {
  show_text_panel(parent, area, text);
}

void FltkGuiKit::end_process(int code) { end_process_now(code); }

}  // namespace qv::fltk
