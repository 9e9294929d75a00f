/*
 * Draws a button from its state and turns presses into calls of its handler. handle() records
 * whether the mouse is over the button and asks for a redraw, and draw() reads that flag with the
 * pressed and focus state. Mouse, Space and Enter all end in on_click().
 */
#include "owner_button.hpp"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <utility>

namespace qv::fltk {

namespace {
constexpr int kFocusInset = 4;
constexpr int kPressedShift = 1;
constexpr float kHotLighten = 0.5f;  // share of white mixed into the face under the mouse
}  // namespace

OwnerButton::OwnerButton(const kit::Placement& placement, const std::string& caption, kit::Handler click)
    : Fl_Button(placement.left, placement.top, placement.width, placement.height), click_(std::move(click)) {
  copy_label(caption.c_str());
  box(FL_UP_BOX);
  down_box(FL_DOWN_BOX);
  callback(on_click);
}

void OwnerButton::draw() {
  const bool pressed = value() != 0;
  const Fl_Color face = hot_ ? fl_color_average(FL_WHITE, color(), kHotLighten) : color();
  draw_box(pressed ? down_box() : box(), face);
  const int shift = pressed ? kPressedShift : 0;
  fl_font(labelfont(), labelsize());
  // active_r() also looks at the parents, so the caption greys when the window is disabled.
  fl_color(active_r() ? labelcolor() : fl_inactive(labelcolor()));
  fl_draw(label(), x() + shift, y() + shift, w(), h(), FL_ALIGN_CENTER);
  if (Fl::focus() == this && Fl::visible_focus() && visible_focus()) {
    fl_color(FL_FOREGROUND_COLOR);
    fl_line_style(FL_DOT);
    // A 100 by 26 button gets a 92 by 18 mark, 4 pixels in from each side.
    fl_rect(x() + kFocusInset, y() + kFocusInset, w() - 2 * kFocusInset, h() - 2 * kFocusInset);
    // The line style carries over to later drawing, so it is set back to solid.
    fl_line_style(FL_SOLID);
  }
}

int OwnerButton::handle(int event) {
  switch (event) {
    case FL_ENTER:
    case FL_LEAVE:
      hot_ = event == FL_ENTER;
      redraw();
      Fl_Button::handle(event);
      return 1;
    case FL_FOCUS:
    case FL_UNFOCUS:
      redraw();
      return Fl_Button::handle(event);
    case FL_KEYBOARD: {
      const int key = Fl::event_key();
      if (Fl::focus() == this && (key == FL_Enter || key == FL_KP_Enter)) {
        do_callback();
        return 1;
      }
      return Fl_Button::handle(event);
    }
    default:
      return Fl_Button::handle(event);
  }
}

void OwnerButton::on_click(Fl_Widget* widget, void*) {
  auto* self = static_cast<OwnerButton*>(widget);
  if (self->click_) self->click_();
}

}  // namespace qv::fltk
