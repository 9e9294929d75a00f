#include <FL/Fl.H>
#include <FL/x.H>

#include <memory>

#include "fltk_gui_kit.hpp"
#include "kit_state.hpp"
#include "qv/fltk_gui.hpp"
#include "qv/runtime.hpp"
#include "window_operations.hpp"

namespace qv {

bool install_fltk_gui(Runtime& rt) {
  // Opened here rather than by FLTK, which ends the process when no display answers.
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  fl_open_display(display);
  Fl::visible_focus(1);
  fltk::KitState& state = rt.service<fltk::KitState>();
  rt.seams().gui.install(std::make_unique<fltk::FltkGuiKit>(state));
  fltk::register_window_operations(rt);
  return true;
}

}  // namespace qv
