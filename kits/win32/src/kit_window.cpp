#include "kit_window.hpp"

#include <cstring>
#include <utility>

namespace qv::win32 {

namespace {

constexpr char kClassName[] = "QvKitWindow";
// Child-control ids: the first button gets this one, the next ones count up.
constexpr int kFirstButtonId = 1000;

DWORD style_of(const kit::FrameStyle& frame) {
  // Clip the children: the video's child window must not be painted over by the background.
  DWORD style = WS_OVERLAPPED | WS_CLIPCHILDREN;
  if (frame.title_bar) style |= WS_CAPTION;
  else style |= WS_POPUP | WS_BORDER;
  if (frame.system_menu && frame.title_bar) style |= WS_SYSMENU;
  if (frame.minimize_box) style |= WS_MINIMIZEBOX;
  if (frame.maximize_box) style |= WS_MAXIMIZEBOX;
  if (frame.sizing_border) style |= WS_THICKFRAME;
  return style;
}

KitWindow* window_of(HWND window) { return reinterpret_cast<KitWindow*>(::GetWindowLongPtrA(window, GWLP_USERDATA)); }

}  // namespace

COLORREF win32_colour(kit::Colour colour) { return RGB(colour.red, colour.green, colour.blue); }

KitWindow::KitWindow(bool main, kit::Handler closed, const CaptionFonts& fonts)
    : main_(main), closed_(std::move(closed)), fonts_(fonts) {}

KitWindow::~KitWindow() {
  if (handle_) {
    ::SetWindowLongPtrA(handle_, GWLP_USERDATA, 0);
    ::DestroyWindow(handle_);
  }
  if (background_) ::DeleteObject(background_);
}

bool KitWindow::register_class() {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = procedure;
  wc.hInstance = ::GetModuleHandleA(nullptr);
  wc.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  wc.lpszClassName = kClassName;
  return ::RegisterClassExA(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool KitWindow::create(const kit::WindowSpec& spec) {
  if (spec.background) background_ = ::CreateSolidBrush(win32_colour(*spec.background));
  const DWORD style = style_of(spec.frame);
  const DWORD ex_style = WS_EX_CONTROLPARENT;  // Tab moves between the buttons
  const kit::Placement& placement = spec.placement;
  RECT outer{0, 0, placement.width, placement.height};
  ::AdjustWindowRectEx(&outer, style, FALSE, ex_style);
  handle_ = ::CreateWindowExA(ex_style, kClassName, spec.title.c_str(), style, placement.left, placement.top,
                              outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                              ::GetModuleHandleA(nullptr), this);
  return handle_ != nullptr;
}

void KitWindow::set_icon(HICON big, HICON small) {
  if (!handle_) return;
  if (big) ::SendMessageA(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  if (small) ::SendMessageA(handle_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

bool KitWindow::add_button(const kit::ButtonSpec& spec, kit::Handler click) {
  if (!handle_) return false;
  ButtonLook look{.caption = spec.caption,
                  .font_entry = spec.font_entry,
                  .caption_colour = spec.caption_colour ? win32_colour(*spec.caption_colour)
                                                        : ::GetSysColor(COLOR_BTNTEXT),
                  .tab_stop = spec.tab_stop,
                  .visible = spec.visible};
  auto button = std::make_unique<OwnerButton>(fonts_, std::move(look), std::move(click));
  const int id = kFirstButtonId + static_cast<int>(buttons_.size());
  if (!button->create(handle_, id, spec.placement)) return false;
  buttons_.push_back(std::move(button));
  return true;
}

KitWindow* KitWindow::top_level_of(HWND handle) {
  if (!handle) return nullptr;
  const HWND root = ::GetAncestor(handle, GA_ROOT);
  char class_name[sizeof kClassName + 1] = "";
  // Only the kit's own class keeps a KitWindow in its user data.
  if (!root || !::GetClassNameA(root, class_name, sizeof class_name) || std::strcmp(class_name, kClassName) != 0)
    return nullptr;
  return window_of(root);
}

void KitWindow::activate_window() {
  if (!handle_) return;
  ::ShowWindow(handle_, SW_SHOW);
  ::UpdateWindow(handle_);
  ::SetForegroundWindow(handle_);
  restore_focus();
}

OwnerButton* KitWindow::button_of(HWND handle) const {
  for (const auto& b : buttons_)
    if (b->handle() == handle) return b.get();
  return nullptr;
}

OwnerButton* KitWindow::button_with_id(int id) const {
  for (const auto& b : buttons_)
    if (b->id() == id) return b.get();
  return nullptr;
}

void KitWindow::paint_background(HDC dc) const {
  RECT client;
  ::GetClientRect(handle_, &client);
  ::FillRect(dc, &client, background_ ? background_ : ::GetSysColorBrush(COLOR_BTNFACE));
}

void KitWindow::restore_focus() {
  if (last_focus_ && ::IsWindow(last_focus_) && ::IsChild(handle_, last_focus_)) {
    ::SetFocus(last_focus_);
    return;
  }
  // As at first activation: the first control that Tab reaches, else the window itself.
  HWND first = ::GetNextDlgTabItem(handle_, nullptr, FALSE);
  ::SetFocus(first ? first : handle_);
}

LRESULT CALLBACK KitWindow::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<KitWindow*>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams);
    ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->handle_ = window;
  }
  KitWindow* self = window_of(window);
  if (!self) return ::DefWindowProcA(window, message, wparam, lparam);
  return self->handle_message(message, wparam, lparam);
}

LRESULT KitWindow::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
  const HWND window = handle_;  // WM_NCDESTROY forgets it
  switch (message) {
    case WM_ERASEBKGND:
      paint_background(reinterpret_cast<HDC>(wparam));
      return 1;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      if (OwnerButton* b = button_with_id(static_cast<int>(item->CtlID))) {
        b->draw(*item);
        return TRUE;
      }
      break;
    }
    case WM_COMMAND:
      if (HIWORD(wparam) == BN_CLICKED)
        if (OwnerButton* b = button_with_id(LOWORD(wparam))) b->click();
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) {
        const HWND focus = ::GetFocus();
        if (focus && ::IsChild(handle_, focus)) last_focus_ = focus;
      } else {
        restore_focus();
      }
      return 0;
    case WM_CLOSE:
      if (closed_) closed_();
      ::DestroyWindow(handle_);
      return 0;
    case WM_DESTROY:
      if (main_) ::PostQuitMessage(0);
      break;
    case WM_NCDESTROY:
      ::SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      handle_ = nullptr;
      buttons_.clear();
      break;
    default:
      break;
  }
  return ::DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace qv::win32
