#pragma once
// A window defined through _DEFINEWINDOW: its frame style, and what closing it does.

#include <string>

#include <FL/Fl_Window.H>

namespace qv {
class Runtime;
}

namespace qv::fltk {

struct FrameStyle {
  bool minimize_box = true;
  bool maximize_box = true;
  bool sizing_border = true;
  bool system_menu = true;
  bool title_bar = true;
};

class KitWindow final : public Fl_Window {
 public:
  KitWindow(Runtime& rt, std::string name, int left, int top, int width, int height, const std::string& title);

  const std::string& name() const { return name_; }
  void set_frame(FrameStyle frame);
  void set_main(bool main) { main_ = main; }
  // Shows the window, tells the window manager its frame and gives it the focus.
  void activate_window();

 private:
  static void on_close(Fl_Widget* widget, void*);

  Runtime& rt_;
  std::string name_;
  FrameStyle frame_;
  bool main_ = false;
};

}  // namespace qv::fltk
