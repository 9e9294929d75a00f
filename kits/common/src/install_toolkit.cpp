/*
 * Hands the toolkit to the runtime's KitState service first, then creates the GuiKit and registers
 * the operations that reach it there.
 */
#include "qv/kit/install_toolkit.hpp"

#include "qv/kit/kit_state.hpp"
#include "qv/runtime.hpp"
#include "toolkit_gui_kit.hpp"
#include "window_operations.hpp"

namespace qv::kit {

void install_toolkit(Runtime& rt, std::unique_ptr<Toolkit> toolkit) {
  KitState& state = rt.service<KitState>();
  state.set_toolkit(std::move(toolkit));
  rt.seams().gui.install(std::make_unique<ToolkitGuiKit>(state));
  register_window_operations(rt);
}

}  // namespace qv::kit
