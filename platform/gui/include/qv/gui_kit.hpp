#pragma once
// The narrow seam between the runtime and the GUI kit: what the error handler needs of it.
// The runtime holds the active kit in its seams (GuiKitSlot); a windowing kit replaces the
// fallback when it can open a display, without the handler noticing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The control-table types that the program releases when it ends.
inline constexpr std::string_view kHotKeyEntry = "HOTKEY";
inline constexpr std::string_view kFontEntry = "FONT";

// One entry of the kit's control table: a control, font or hot key the kit created.
struct ControlEntry {
  std::string type;              // "HOTKEY", "FONT", "BUTTON", ...
  std::uintptr_t parent = 0;     // the parent window's handle
  std::int64_t id = 0;
};

// A rectangle of a window's client area, in pixels.
struct PanelArea {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct PanelColour {
  unsigned char red;
  unsigned char green;
  unsigned char blue;
};

// A text panel's look, the same on every kit: light text on dark slate.
inline constexpr PanelColour kPanelBackground{0x30, 0x30, 0x40};
inline constexpr PanelColour kPanelText{0xff, 0xff, 0xff};

class GuiKit {
 public:
  virtual ~GuiKit() = default;

  // A modal stop box with an OK button; returns when the user has closed it.
  virtual void message_stop(std::string_view text, std::string_view title) = 0;
  virtual void release_hot_key(std::uintptr_t parent, std::int64_t id) = 0;
  // Deletes the font of the control-table entry at `index` (1-based) and clears the entry.
  virtual void erase_font(std::size_t index) = 0;
  virtual std::vector<ControlEntry> control_table() const = 0;
  // Shows `text` wrapped and centred on a panel over `area` of the parent window, in place of a
  // picture; an empty text takes the panel away. A kit without windows shows nothing.
  virtual void show_panel(std::uintptr_t /*parent*/, PanelArea /*area*/, std::string_view /*text*/) {}
  // Ends the process at once: no exit procedures, no clean-up of the runtime. Should a kit's
  // ending return, the process still ends here.
  [[noreturn]] void exit_process(int code);

 private:
  virtual void end_process(int code) = 0;
};

// The runtime service that holds the active kit.
class GuiKitSlot {
 public:
  // The active kit; the fallback kit until another one is installed.
  GuiKit& active();
  void install(std::unique_ptr<GuiKit> kit) { kit_ = std::move(kit); }

 private:
  std::unique_ptr<GuiKit> kit_;
};

}  // namespace qv
