/*
 * Forwards the GuiKit services to the toolkit and clears the control-table entries of what was
 * released.
 */
#include "toolkit_gui_kit.hpp"

#include "qv/kit/kit_state.hpp"
#include "qv/stderr_gui_kit.hpp"

namespace qv::kit {

void ToolkitGuiKit::message_stop(std::string_view text, std::string_view title) {
  state_.toolkit().show_stop_box(state_.owner_window(), text, title);
}

void ToolkitGuiKit::release_hot_key(std::uintptr_t parent, std::int64_t id) {
  state_.toolkit().release_hot_key(parent, id);
  // Entries are blanked, not removed: an entry's position is its number, and later ones must keep
  // theirs.
  for (ControlEntry& e : state_.controls)
    if (e.type == kHotKeyEntry && e.parent == parent && e.id == id) e = ControlEntry{};
}

void ToolkitGuiKit::erase_font(std::size_t index) {
  // Entry numbers start at 1, so 0 and numbers past the table are ignored.
  if (index < 1 || index > state_.controls.size()) return;
  state_.toolkit().erase_font(index);
  state_.controls[index - 1] = ControlEntry{};
}

std::vector<ControlEntry> ToolkitGuiKit::control_table() const { return state_.controls; }

void ToolkitGuiKit::show_panel(std::uintptr_t parent, PanelArea area, std::string_view text) {
  state_.toolkit().show_panel(parent, area, text);
}

void ToolkitGuiKit::end_process(int code) { end_process_now(code); }

}  // namespace qv::kit
