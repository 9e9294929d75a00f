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

class GuiKit {
 public:
  virtual ~GuiKit() = default;

  // A modal stop box with an OK button; returns when the user has closed it.
  virtual void message_stop(std::string_view text, std::string_view title) = 0;
  virtual void release_hot_key(std::uintptr_t parent, std::int64_t id) = 0;
  // Deletes the font of the control-table entry at `index` (1-based) and clears the entry.
  virtual void erase_font(std::size_t index) = 0;
  virtual std::vector<ControlEntry> control_table() const = 0;
  // The full path of the running program file.
  virtual std::string exe_file_name() const = 0;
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
