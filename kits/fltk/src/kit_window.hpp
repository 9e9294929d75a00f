#pragma once
// A window defined through _DEFINEWINDOW: its frame style, its owner-drawn buttons, and what
// closing it does.

#include <FL/Fl_Window.H>

#include "caption_fonts.hpp"
#include "qv/kit/toolkit.hpp"

namespace qv::fltk {

class KitWindow final : public Fl_Window, public kit::ToolkitWindow {
 public:
  // `fonts` outlives the window: the toolkit holds both.
  KitWindow(const kit::WindowSpec& spec, kit::Handler closed, const CaptionFonts& fonts);

  // The X window; 0 until the window is first shown.
  std::uintptr_t native_handle() const override;
  // The FLTK window stays when it is closed, and can be shown again.
  bool is_open() const override { return true; }
  bool add_button(const kit::ButtonSpec& spec, kit::Handler click) override;
  // Shows the window, tells the window manager its frame and gives it the focus.
  void activate_window() override;

 private:
  static void on_close(Fl_Widget* widget, void*);

  kit::FrameStyle frame_;
  kit::Handler closed_;
  const CaptionFonts& fonts_;
};

// {r, g, b} as an FLTK colour.
Fl_Color fltk_colour(kit::Colour colour);

}  // namespace qv::fltk
