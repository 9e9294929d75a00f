/*
 * Creates the fallback kit on first use, and ends the process through whichever kit runs.
 */
#include "qv/gui_kit.hpp"
#include "qv/stderr_gui_kit.hpp"

#include <cstdlib>

namespace qv {

void GuiKit::exit_process(int code) {
  end_process(code);
  std::_Exit(code);
}

GuiKit& GuiKitSlot::active() {
  if (!kit_) kit_ = std::make_unique<StderrGuiKit>();
  return *kit_;
}

}  // namespace qv
