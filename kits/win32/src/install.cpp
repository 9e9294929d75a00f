#include <memory>

#include "kit_window.hpp"
#include "multimedia_import.hpp"
#include "qv/kit/install_toolkit.hpp"
#include "qv/win32_gui.hpp"
#include "win32_toolkit.hpp"

namespace qv {

bool install_win32_gui(Runtime& rt) {
  if (!win32::KitWindow::register_class() || !win32::multimedia_library_imported()) return false;
  kit::install_toolkit(rt, std::make_unique<win32::Win32Toolkit>());
  return true;
}

}  // namespace qv
