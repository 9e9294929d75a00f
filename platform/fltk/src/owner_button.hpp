#pragma once
// A push button the kit paints itself: caption in its font and colour, hot-tracking under the
// mouse, a focus mark, Space and Enter press it when focused. The click runs its action closure.

#include <string>

#include <FL/Fl_Button.H>

#include "qv/value.hpp"

namespace qv::fltk {

struct KitState;

class OwnerButton final : public Fl_Button {
 public:
  OwnerButton(Runtime& rt, KitState& state, int left, int top, int width, int height, const std::string& caption,
              ClosureRef action);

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

  Runtime& rt_;
  KitState& state_;
  ClosureRef action_;
  bool hot_ = false;
};

}  // namespace qv::fltk
