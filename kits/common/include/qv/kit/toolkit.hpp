#pragma once
// The part of a window kit that differs between toolkits: native windows and owner-drawn buttons,
// fonts, hot keys, the message loop, stop boxes and text panels. The window operations, the
// control table and the GuiKit services are written once over this interface (kits/common); each
// kit (kits/fltk, kits/win32) implements only its toolkit's part.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "qv/gui_kit.hpp"

namespace qv::kit {

// {red, green, blue}, 0 to 255 each.
using Colour = PanelColour;

struct FrameStyle {
  bool minimize_box = true;
  bool maximize_box = true;
  bool sizing_border = true;
  bool system_menu = true;
  bool title_bar = true;
};

// In pixels. A window: its frame's place on the screen and the size of its client area, which the
// program lays out in. A button: its place in the parent's client area and its size.
using Placement = PanelArea;

struct WindowSpec {
  std::string name;
  std::string title;
  Placement placement;
  FrameStyle frame;
  std::optional<Colour> background;  // nothing: the toolkit's own
  bool main = false;                 // closing it ends the program
  std::string icon;                  // an icon resource's name; "" for none
};

// A caption font; `size` in the toolkit's unit (pixels on FLTK, points on Windows).
struct FontRequest {
  std::string name;
  std::optional<int> size;  // nothing: the toolkit's default size
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike_out = false;
};

struct ButtonSpec {
  std::string caption;
  Placement placement;
  std::optional<Colour> caption_colour;  // nothing: the toolkit's button text colour
  std::size_t font_entry = 0;            // the control-table entry of its font; 0: the default font
  bool tab_stop = true;
  bool visible = true;
};

// Runs on the GUI thread, inside the message loop.
using Handler = std::function<void()>;

class ToolkitWindow {
 public:
  virtual ~ToolkitWindow() = default;

  // The native handle, as GETFORMHANDLE gives it; 0 while the toolkit has none for the window.
  virtual std::uintptr_t native_handle() const = 0;
  // False once the native window is gone (a window that was closed).
  virtual bool is_open() const = 0;
  // Makes the button inside this window; `click` runs when it is pressed. False when refused.
  virtual bool add_button(const ButtonSpec& spec, Handler click) = 0;
  // Shows the window, brings it to the front and gives it the focus.
  virtual void activate_window() = 0;
};

class Toolkit {
 public:
  virtual ~Toolkit() = default;

  // The native window, hidden; `closed` runs when the user closes it. Nullptr when refused.
  virtual std::unique_ptr<ToolkitWindow> create_window(const WindowSpec& spec, Handler closed) = 0;
  // The font of control-table entry `entry` (1-based). False when refused.
  virtual bool create_font(std::size_t entry, const FontRequest& request) = 0;
  // Controls drawn after this fall back to the default font.
  virtual void erase_font(std::size_t entry) = 0;
  virtual void release_hot_key(std::uintptr_t parent, std::int64_t id) = 0;

  // Runs until the program's main window goes or end_message_loop is called.
  virtual void run_message_loop() = 0;
  // Handles what is waiting and returns as soon as nothing is; never waits.
  virtual void pump_messages() = 0;
  // Makes the running loop return soon: an error must not cross the toolkit's own code.
  virtual void end_message_loop() = 0;

  // A modal stop box with an OK button, owned by `owner` when there is one.
  virtual void show_stop_box(const ToolkitWindow* owner, std::string_view text, std::string_view title) = 0;
  virtual void show_panel(std::uintptr_t parent, PanelArea area, std::string_view text) = 0;
};

}  // namespace qv::kit
