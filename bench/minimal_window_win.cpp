// The reference for the Windows start-up benchmark: the least a Win32 program does to show a window
// like the movie program's (same frame and client size), then its message loop.
#include <windows.h>

namespace {

constexpr const char* kClassName = "MinimalWindow";
constexpr const char* kTitle = "Minimal Window";
constexpr int kLeft = 10;
constexpr int kTop = 10;
constexpr int kClientWidth = 636;
constexpr int kClientHeight = 400;

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) {
    ::PostQuitMessage(0);
    return 0;
  }
  return ::DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

int main() {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = procedure;
  wc.hInstance = ::GetModuleHandleA(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = kClassName;
  if (!::RegisterClassExA(&wc)) return 1;
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
  RECT outer{0, 0, kClientWidth, kClientHeight};
  ::AdjustWindowRectEx(&outer, style, FALSE, 0);
  HWND window = ::CreateWindowExA(0, kClassName, kTitle, style, kLeft, kTop, outer.right - outer.left,
                                  outer.bottom - outer.top, nullptr, nullptr, wc.hInstance, nullptr);
  if (!window) return 1;
  ::ShowWindow(window, SW_SHOW);
  MSG message;
  while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
  return 0;
}
