#pragma once
// A window defined through _DEFINEWINDOW: its frame, background and icon, the owner-drawn buttons
// it holds, and what closing it does.

#include <windows.h>

#include <memory>
#include <vector>

#include "owner_button.hpp"
#include "qv/kit/toolkit.hpp"

namespace qv::win32 {

class CaptionFonts;

class KitWindow final : public kit::ToolkitWindow {
 public:
  // `fonts` outlives the window: the toolkit holds both.
  KitWindow(bool main, kit::Handler closed, const CaptionFonts& fonts);
  ~KitWindow() override;
  KitWindow(const KitWindow&) = delete;
  KitWindow& operator=(const KitWindow&) = delete;

  // Creates the native window, hidden: the frame at the placement's left and top, a client area of
  // its width and height. False when Windows refuses.
  bool create(const kit::WindowSpec& spec);
  void set_icon(HICON big, HICON small);

  std::uintptr_t native_handle() const override { return reinterpret_cast<std::uintptr_t>(handle_); }
  bool is_open() const override { return handle_ != nullptr; }
  // Creates the button inside this window; it keeps the button.
  bool add_button(const kit::ButtonSpec& spec, kit::Handler click) override;
  // Shows the window, brings it to the front and gives the focus to its first tab stop.
  void activate_window() override;

  HWND handle() const { return handle_; }
  // The button of a native handle inside this window; nullptr otherwise.
  OwnerButton* button_of(HWND handle) const;

  // The kit window of a native handle, or of the top-level window that holds it; nullptr otherwise.
  static KitWindow* top_level_of(HWND handle);
  // The class every kit window is made of; registered once by the kit's installation.
  static bool register_class();

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);
  OwnerButton* button_with_id(int id) const;
  void paint_background(HDC dc) const;
  void restore_focus();

  bool main_;
  kit::Handler closed_;
  const CaptionFonts& fonts_;
  HWND handle_ = nullptr;
  HBRUSH background_ = nullptr;
  HWND last_focus_ = nullptr;  // the child that had the focus when the window was last deactivated
  std::vector<std::unique_ptr<OwnerButton>> buttons_;
};

// {r, g, b} as a Windows colour.
COLORREF win32_colour(kit::Colour colour);

}  // namespace qv::win32
