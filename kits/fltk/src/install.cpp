#include <FL/Fl.H>
#include <FL/x.H>

#include <memory>

#include "fltk_toolkit.hpp"
#include "qv/fltk_gui.hpp"
#include "qv/kit/install_toolkit.hpp"

namespace qv {

bool install_fltk_gui(Runtime& rt) {
  // Opened here rather than by FLTK, which ends the process when no display answers.
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  fl_open_display(display);
  Fl::visible_focus(1);
  kit::install_toolkit(rt, fltk::make_fltk_toolkit());
  return true;
}

}  // namespace qv
