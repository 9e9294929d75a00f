#include "kit_window.hpp"

#include <FL/Fl.H>
#include <FL/x.H>

#include "qv/program_end.hpp"
#include "x11_frame_hints.hpp"

namespace {
// Closing the main window ends the program normally.
constexpr int kClosedExitStatus = 0;
}  // namespace

namespace qv::fltk {

KitWindow::KitWindow(Runtime& rt, std::string name, int left, int top, int width, int height,
                     const std::string& title)
    : Fl_Window(left, top, width, height), rt_(rt), name_(std::move(name)) {
  copy_label(title.c_str());
  end();  // controls are added explicitly, never by FLTK's current-group rule
  callback(on_close);
}

void KitWindow::set_frame(FrameStyle frame) {
  frame_ = frame;
  if (!frame.sizing_border) size_range(w(), h(), w(), h());
  if (!frame.title_bar) border(0);
}

void KitWindow::activate_window() {
  show();
  apply_frame_hints(fl_display, fl_xid(this), frame_);
  take_focus();
}

void KitWindow::on_close(Fl_Widget* widget, void*) {
  auto* self = static_cast<KitWindow*>(widget);
  // FLTK closes windows on Escape as well; only the window manager's close request counts here.
  if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
  if (self->main_) end_program(self->rt_, kClosedExitStatus);
  self->hide();
}

}  // namespace qv::fltk
