#pragma once
// A push button the kit paints itself: caption in its font and colour, hot-tracking under the
// mouse, a focus mark, Space and Enter press it when focused. A click runs its handler.

#include <string>

#include <FL/Fl_Button.H>

#include "qv/kit/toolkit.hpp"

namespace qv::fltk {

class OwnerButton final : public Fl_Button {
 public:
  OwnerButton(const kit::Placement& placement, const std::string& caption, kit::Handler click);

  void caption_font(Fl_Font font, int size) {
    labelfont(font);
    labelsize(size);
  }
  void caption_colour(Fl_Color colour) { labelcolor(colour); }
  bool hot() const { return hot_; }

 protected:
  void draw() override;
  int handle(int event) override;

 private:
  static void on_click(Fl_Widget* widget, void*);

  kit::Handler click_;
  bool hot_ = false;
};

}  // namespace qv::fltk
