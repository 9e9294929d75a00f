#pragma once
// A push button the kit paints itself (BS_OWNERDRAW): caption in its font and colour, hot-tracking
// under the mouse, a focus mark, pressed look. A click runs its handler.

#include <windows.h>

#include <string>

#include "qv/kit/toolkit.hpp"

namespace qv::win32 {

class CaptionFonts;

struct ButtonLook {
  std::string caption;
  std::size_t font_entry = 0;  // the control-table entry of its font; 0: the default font
  COLORREF caption_colour = 0;
  bool tab_stop = true;
  bool visible = true;
};

class OwnerButton final {
 public:
  OwnerButton(const CaptionFonts& fonts, ButtonLook look, kit::Handler click);
  OwnerButton(const OwnerButton&) = delete;
  OwnerButton& operator=(const OwnerButton&) = delete;

  // Creates the native button as child `id` of `parent`. False when Windows refuses.
  bool create(HWND parent, int id, const kit::Placement& placement);
  HWND handle() const { return handle_; }
  int id() const { return id_; }
  bool hot() const { return hot_; }

  // Paints the button for WM_DRAWITEM.
  void draw(const DRAWITEMSTRUCT& item) const;
  // Runs the click handler.
  void click();

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void set_hot(bool hot);

  const CaptionFonts& fonts_;
  ButtonLook look_;
  kit::Handler click_;
  HWND handle_ = nullptr;
  int id_ = 0;
  WNDPROC button_procedure_ = nullptr;  // the system's button behaviour, under the hot-tracking
  bool hot_ = false;
};

}  // namespace qv::win32
