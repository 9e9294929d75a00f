/*
 * Serves the GuiKit calls from the shared KitState, whose control table the window operations
 * fill. Entries are numbered from 1 by their place in that table, and fonts are kept under the
 * same numbers.
 */
#include "win32_gui_kit.hpp"

#include <windows.h>

#include "kit_state.hpp"
#include "kit_window.hpp"
#include "qv/stderr_gui_kit.hpp"
#include "stop_box.hpp"
#include "text_panel.hpp"

namespace qv::win32 {

void Win32GuiKit::message_stop(std::string_view text, std::string_view title) {
  const KitWindow* owner = state_.owner_window();
  show_stop_box(owner ? owner->handle() : nullptr, text, title);
}

void Win32GuiKit::release_hot_key(std::uintptr_t parent, std::int64_t id) {
  ::UnregisterHotKey(reinterpret_cast<HWND>(parent), static_cast<int>(id));
  // Matching entries are blanked rather than removed, since removing one would shift the numbers
  // of those behind it.
  for (ControlEntry& e : state_.controls)
    if (e.type == kHotKeyEntry && e.parent == parent && e.id == id) e = ControlEntry{};
}

void Win32GuiKit::erase_font(std::size_t index) {
  // Index 0 means no entry; index 3 is controls[2].
  if (index < 1 || index > state_.controls.size()) return;
  state_.fonts.erase(index);
  state_.controls[index - 1] = ControlEntry{};
}

std::vector<ControlEntry> Win32GuiKit::control_table() const { return state_.controls; }

std::string Win32GuiKit::exe_file_name() const { return running_program_path(); }

void Win32GuiKit::show_panel(std::uintptr_t parent, PanelArea area, std::string_view text) {
  show_text_panel(parent, area, text);
}

void Win32GuiKit::end_process(int code) { end_process_now(code); }

}  // namespace qv::win32
