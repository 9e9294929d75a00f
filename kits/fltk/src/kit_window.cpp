/*
 * Turns a WindowSpec into an FLTK window, puts owner-drawn buttons in it and shows it with its
 * frame hints. The constructor only sets the window up; the native window appears with
 * activate_window(). A close request runs the handler given at construction, then hides the
 * window, which can be shown again.
 */
#include "kit_window.hpp"

#include <FL/Fl.H>
#include <FL/x.H>

#include <utility>

#include "owner_button.hpp"
#include "program_icon.hpp"
#include "x11_frame_hints.hpp"

namespace qv::fltk {

Fl_Color fltk_colour(kit::Colour colour) { return fl_rgb_color(colour.red, colour.green, colour.blue); }

KitWindow::KitWindow(const kit::WindowSpec& spec, kit::Handler closed, const CaptionFonts& fonts)
    : Fl_Window(spec.placement.left, spec.placement.top, spec.placement.width, spec.placement.height),
      frame_(spec.frame),
      closed_(std::move(closed)),
      fonts_(fonts) {
  copy_label(spec.title.c_str());
  end();  // controls are added explicitly, never by FLTK's current-group rule
  callback(on_close);
  // Equal smallest and largest sizes keep the user from resizing it.
  if (!frame_.sizing_border) size_range(w(), h(), w(), h());
  if (!frame_.title_bar) border(0);
  if (spec.background) color(fltk_colour(*spec.background));
  if (auto icon = load_icon_resource(spec.icon)) Fl_Window::icon(icon.get());  // FLTK copies it
}

std::uintptr_t KitWindow::native_handle() const { return static_cast<std::uintptr_t>(fl_xid(this)); }

bool KitWindow::add_button(const kit::ButtonSpec& spec, kit::Handler click) {
  auto* button = new OwnerButton(spec.placement, spec.caption, std::move(click));
  add(button);  // the window owns and deletes it
  // Entry 0 stands for no font of its own and yields the default, Helvetica at 14.
  const CaptionFont font = fonts_.font(spec.font_entry);
  button->caption_font(font.face, font.size);
  if (spec.caption_colour) button->caption_colour(fltk_colour(*spec.caption_colour));
  if (!spec.tab_stop) button->visible_focus(0);
  if (!spec.visible) button->hide();
  return true;
}

void KitWindow::activate_window() {
  show();
  // Needs the X window, which exists only after show().
  apply_frame_hints(fl_display, fl_xid(this), frame_);
  take_focus();
}

void KitWindow::on_close(Fl_Widget* widget, void*) {
  auto* self = static_cast<KitWindow*>(widget);
  // FLTK closes windows on Escape as well; only the window manager's close request counts here.
  if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
  // Runs while the window is still shown; hide() is reached only if the handler returns.
  if (self->closed_) self->closed_();
  self->hide();
}

}  // namespace qv::fltk
