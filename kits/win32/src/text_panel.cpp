#include "text_panel.hpp"

#include <windows.h>

#include <string>

#include "kit_window.hpp"

namespace qv::win32 {

namespace {

constexpr char kPanelClass[] = "QvTextPanel";
// Above the IDs programs give their buttons.
constexpr int kPanelId = 0x7E51;
constexpr int kMargin = 6;

std::string text_of(HWND window) {
  std::string text(static_cast<std::size_t>(::GetWindowTextLengthA(window)) + 1, '\0');
  text.resize(static_cast<std::size_t>(::GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Its window text, wrapped and centred, kept off the edges.
LRESULT CALLBACK panel_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_ERASEBKGND) return 1;
  if (message != WM_PAINT) return ::DefWindowProcA(window, message, wparam, lparam);
  const std::string shown = text_of(window);
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(window, &paint);
  RECT area;
  ::GetClientRect(window, &area);
  HBRUSH background = ::CreateSolidBrush(win32_colour(kPanelBackground));
  ::FillRect(dc, &area, background);
  ::DeleteObject(background);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, win32_colour(kPanelText));
  HGDIOBJ font = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
  RECT text = area;
  ::InflateRect(&text, -kMargin, -kMargin);
  RECT measured = text;
  ::DrawTextA(dc, shown.c_str(), -1, &measured, DT_CALCRECT | DT_CENTER | DT_WORDBREAK);
  text.top += ((text.bottom - text.top) - (measured.bottom - measured.top)) / 2;
  ::DrawTextA(dc, shown.c_str(), -1, &text, DT_CENTER | DT_WORDBREAK);
  ::SelectObject(dc, font);
  ::EndPaint(window, &paint);
  return 0;
}

}  // namespace

void show_text_panel(std::uintptr_t parent_handle, PanelArea area, std::string_view text) {
  HWND parent = reinterpret_cast<HWND>(parent_handle);
  if (!::IsWindow(parent)) return;
  HWND panel = ::GetDlgItem(parent, kPanelId);
  if (text.empty()) {
    if (panel != nullptr) ::DestroyWindow(panel);
    return;
  }
  const std::string shown(text);
  if (panel != nullptr) {
    ::SetWindowTextA(panel, shown.c_str());
    ::MoveWindow(panel, area.left, area.top, area.width, area.height, FALSE);
    ::InvalidateRect(panel, nullptr, TRUE);
    return;
  }
  static const bool registered = [] {
    WNDCLASSA type{};
    type.lpfnWndProc = &panel_procedure;
    type.hInstance = ::GetModuleHandleA(nullptr);
    type.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    type.lpszClassName = kPanelClass;
    return ::RegisterClassA(&type) != 0;
  }();
  if (!registered) return;
  ::CreateWindowExA(0, kPanelClass, shown.c_str(), WS_CHILD | WS_VISIBLE, area.left, area.top, area.width, area.height,
                    parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPanelId)), ::GetModuleHandleA(nullptr),
                    nullptr);
}

}  // namespace qv::win32
