#pragma once
// A window defined through _DEFINEWINDOW: its frame, background and icon, the owner-drawn buttons
// it holds, and what closing it does.

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "owner_button.hpp"

namespace qv {
class Runtime;
}

namespace qv::win32 {

struct FrameStyle {
  bool minimize_box = true;
  bool maximize_box = true;
  bool sizing_border = true;
  bool system_menu = true;
  bool title_bar = true;
};

// Position of the frame on the screen, size of the client area: what the program lays out in.
struct WindowPlacement {
  int left = 0;
  int top = 0;
  int client_width = 0;
  int client_height = 0;
};

class KitWindow final {
 public:
  KitWindow(Runtime& rt, std::string name, bool main);
  ~KitWindow();
  KitWindow(const KitWindow&) = delete;
  KitWindow& operator=(const KitWindow&) = delete;

  // Creates the native window, hidden. False when Windows refuses.
  bool create(const WindowPlacement& placement, const std::string& title, FrameStyle frame,
              std::optional<COLORREF> background);
  void set_icon(HICON big, HICON small);
  // Creates the button inside this window; it keeps the button. Nullptr when Windows refuses.
  OwnerButton* add_button(std::unique_ptr<OwnerButton> button, const ButtonPlacement& placement);
  // Shows the window, brings it to the front and gives the focus to its first tab stop.
  void activate();

  const std::string& name() const { return name_; }
  HWND handle() const { return handle_; }
  bool is_main() const { return main_; }
  // The button of a native handle inside this window; nullptr otherwise.
  OwnerButton* button_of(HWND handle) const;

  // The class every kit window is made of; registered once by the kit's installation.
  static bool register_class();

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);
  OwnerButton* button_with_id(int id) const;
  void paint_background(HDC dc) const;
  void restore_focus();

  Runtime& rt_;
  std::string name_;
  bool main_;
  HWND handle_ = nullptr;
  HBRUSH background_ = nullptr;
  HWND last_focus_ = nullptr;  // the child that had the focus when the window was last deactivated
  std::vector<std::unique_ptr<OwnerButton>> buttons_;
};

}  // namespace qv::win32
