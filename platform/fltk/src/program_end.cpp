/*
 * Releases hot keys and fonts, then closes the tables, and ends the process last, because that
 * exit runs no clean-up of its own.
 */
#include "program_end.hpp"

#include "qv/gui_kit.hpp"
#include "qv/runtime.hpp"
#include "qv/table_closing.hpp"

namespace qv::fltk {

namespace {
constexpr std::string_view kHotKey = "HOTKEY";
constexpr std::string_view kFont = "FONT";
}  // namespace

void end_program(Runtime& rt) {
  GuiKit& kit = rt.service<GuiKitSlot>().active();
  // A copy, so clearing entries cannot disturb the loop; its index 0 is entry 1 for erase_font.
  const std::vector<ControlEntry> controls = kit.control_table();
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].type == kHotKey)
      kit.release_hot_key(controls[i].parent, controls[i].id);
    else if (controls[i].type == kFont)
      kit.erase_font(i + 1);
  }
  if (const auto& close_all = rt.service<TableClosing>().close_all) close_all(rt);
  kit.exit_process(kClosedExitStatus);
}

}  // namespace qv::fltk
