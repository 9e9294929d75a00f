#pragma once
// A push button the kit paints itself (BS_OWNERDRAW): caption in its font and colour, hot-tracking
// under the mouse, a focus mark, pressed look. The click runs its action closure.

#include <windows.h>

#include <string>

#include "qv/value.hpp"

namespace qv::win32 {

struct KitState;

// Relative to the parent's client area.
struct ButtonPlacement {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct ButtonLook {
  std::string caption;
  std::size_t font_entry = 0;  // the control-table entry of its font; 0: the default font
  COLORREF caption_colour = 0;
  bool tab_stop = true;
  bool visible = true;
};

class OwnerButton final {
 public:
  OwnerButton(Runtime& rt, KitState& state, ButtonLook look, ClosureRef action);
  OwnerButton(const OwnerButton&) = delete;
  OwnerButton& operator=(const OwnerButton&) = delete;

  // Creates the native button as child `id` of `parent`. False when Windows refuses.
  bool create(HWND parent, int id, const ButtonPlacement& placement);
  HWND handle() const { return handle_; }
  int id() const { return id_; }
  bool hot() const { return hot_; }

  // Paints the button for WM_DRAWITEM.
  void draw(const DRAWITEMSTRUCT& item) const;
  // Runs the action. An error the handler let unwind ends the message loop and waits there.
  void click();

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void set_hot(bool hot);

  Runtime& rt_;
  KitState& state_;
  ButtonLook look_;
  ClosureRef action_;
  HWND handle_ = nullptr;
  int id_ = 0;
  WNDPROC button_procedure_ = nullptr;  // the system's button behaviour, under the hot-tracking
  bool hot_ = false;
};

}  // namespace qv::win32
