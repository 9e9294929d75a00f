/*
 * Forwards the toolkit interface to the windows, fonts, message loops and boxes built on the
 * Windows user interface. Window handles cross that interface as integers and are cast back to
 * HWND where one is needed. The one state held is the font table fonts_, which create_font() and
 * erase_font() change and create_window() passes to the new window.
 */
#include "win32_toolkit.hpp"

#include <windows.h>

#include <utility>

#include "kit_window.hpp"
#include "message_loop.hpp"
#include "program_icon.hpp"
#include "stop_box.hpp"
#include "text_panel.hpp"

namespace qv::win32 {

std::unique_ptr<kit::ToolkitWindow> Win32Toolkit::create_window(const kit::WindowSpec& spec, kit::Handler closed) {
  auto window = std::make_unique<KitWindow>(spec.main, std::move(closed), fonts_);
  // A failed create ends the KitWindow here, before any icon is loaded.
  if (!window->create(spec)) return nullptr;
  const WindowIcons icons = load_icon_resource(spec.icon);
  window->set_icon(icons.big, icons.small);
  return window;
}

bool Win32Toolkit::create_font(std::size_t entry, const kit::FontRequest& request) {
  return fonts_.create(entry, request);
}

void Win32Toolkit::erase_font(std::size_t entry) { fonts_.erase(entry); }

void Win32Toolkit::release_hot_key(std::uintptr_t parent, std::int64_t id) {
  ::UnregisterHotKey(reinterpret_cast<HWND>(parent), static_cast<int>(id));
}

// The win32:: qualifier reaches the free function; without it the name would find this member and
// recurse endlessly.
void Win32Toolkit::run_message_loop() { win32::run_message_loop(); }

void Win32Toolkit::pump_messages() { win32::pump_messages(); }

void Win32Toolkit::end_message_loop() { ::PostQuitMessage(0); }

void Win32Toolkit::show_stop_box(const kit::ToolkitWindow* owner, std::string_view text, std::string_view title) {
  win32::show_stop_box(owner ? reinterpret_cast<HWND>(owner->native_handle()) : nullptr, text, title);
}

void Win32Toolkit::show_panel(std::uintptr_t parent, PanelArea area, std::string_view text) {
  show_text_panel(parent, area, text);
}

}  // namespace qv::win32
