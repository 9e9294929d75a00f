/*
 * Sets up the window kit in a runtime. The window class and the multimedia check come first, so a
 * failure returns false before the GUI seam or the functions change.
 */
#include <memory>

#include "kit_state.hpp"
#include "kit_window.hpp"
#include "multimedia_import.hpp"
#include "qv/runtime.hpp"
#include "qv/win32_gui.hpp"
#include "win32_gui_kit.hpp"
#include "window_operations.hpp"

namespace qv {

bool install_win32_gui(Runtime& rt) {
  if (!win32::KitWindow::register_class() || !win32::multimedia_library_imported()) return false;
  win32::KitState& state = rt.service<win32::KitState>();
  rt.seams().gui.install(std::make_unique<win32::Win32GuiKit>(state));
  win32::register_window_operations(rt);
  return true;
}

}  // namespace qv
