/*
 * Gives back hot keys and fonts, then closes the storage layer's tables if it has installed a way
 * to, all before the kit is asked to exit.
 */
#include "qv/program_end.hpp"

#include <string_view>
#include <vector>

#include "qv/runtime.hpp"

namespace qv {

void release_program_resources(Runtime& rt) {
  GuiKit& kit = rt.seams().gui.active();
  // The loop walks its own copy, so releasing an entry cannot disturb it.
  const std::vector<ControlEntry> controls = kit.control_table();
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].type == kHotKeyEntry)
      kit.release_hot_key(controls[i].parent, controls[i].id);
    else if (controls[i].type == kFontEntry)
      kit.erase_font(i + 1);
  }
  if (const auto& close_all = rt.seams().storage.close_all_tables) close_all(rt);
}

void end_program(Runtime& rt, int exit_status) {
  release_program_resources(rt);
  rt.seams().gui.active().exit_process(exit_status);
}

}  // namespace qv
