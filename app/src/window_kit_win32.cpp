#include <windows.h>
// After windows.h:
#include <mmsystem.h>

#include <cstdio>
#include <string>

#include "open_result.hpp"
#include "qv/win32_gui.hpp"
#include "window_kit.hpp"

namespace qv::movie {

namespace {

constexpr char kMessageClass[] = "QvMovieOpenMessage";
constexpr unsigned kLongestErrorText = 256;
constexpr int kMessageMargin = 6;

// The reason the last open failed, in the video's rectangle; destroyed once an open succeeds.
HWND g_open_message = nullptr;
std::string g_open_text;

// Light text on dark slate, centred, like the library's message on Linux.
LRESULT CALLBACK open_message_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_ERASEBKGND) return 1;
  if (message != WM_PAINT) return DefWindowProcA(window, message, wparam, lparam);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT area;
  GetClientRect(window, &area);
  HBRUSH background = CreateSolidBrush(RGB(kMessageBackground[0], kMessageBackground[1], kMessageBackground[2]));
  FillRect(dc, &area, background);
  DeleteObject(background);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  HGDIOBJ font = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  RECT text = area;
  InflateRect(&text, -kMessageMargin, -kMessageMargin);
  RECT measured = text;
  DrawTextA(dc, g_open_text.c_str(), -1, &measured, DT_CALCRECT | DT_CENTER | DT_WORDBREAK);
  text.top += ((text.bottom - text.top) - (measured.bottom - measured.top)) / 2;
  DrawTextA(dc, g_open_text.c_str(), -1, &text, DT_CENTER | DT_WORDBREAK);
  SelectObject(dc, font);
  EndPaint(window, &paint);
  return 0;
}

void show_open_result_in_window(std::int64_t handle, std::int64_t result) {
  HWND parent = reinterpret_cast<HWND>(static_cast<INT_PTR>(handle));
  if (!IsWindow(parent)) return;
  if (result == 0) {
    if (g_open_message != nullptr) DestroyWindow(g_open_message);
    g_open_message = nullptr;
    return;
  }
  char library_text[kLongestErrorText] = "";
  if (result > 0) mciGetErrorStringA(static_cast<MCIERROR>(result), library_text, sizeof library_text);
  g_open_text = open_failure_text(result, library_text);
  if (g_open_message != nullptr) {
    InvalidateRect(g_open_message, nullptr, TRUE);
    return;
  }
  static const bool registered = [] {
    WNDCLASSA type{};
    type.lpfnWndProc = &open_message_procedure;
    type.hInstance = GetModuleHandleA(nullptr);
    type.hCursor = LoadCursor(nullptr, IDC_ARROW);
    type.lpszClassName = kMessageClass;
    return RegisterClassA(&type) != 0;
  }();
  if (!registered) return;
  g_open_message = CreateWindowExA(0, kMessageClass, "", WS_CHILD | WS_VISIBLE, kVideoLeft, kVideoTop, kVideoWidth,
                                   kVideoHeight, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
}

}  // namespace

const std::string_view kWindowNeeds = "The window plays through the system's winmm.dll.";

bool install_window_kit(Runtime& rt) {
  if (install_win32_gui(rt)) {
    open_result_display() = &show_open_result_in_window;
    return true;
  }
  std::fprintf(stderr, "movie-sample: cannot set up the window kit (window class or winmm.dll)\n");
  return false;
}

}  // namespace qv::movie
