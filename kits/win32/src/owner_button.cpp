#include "owner_button.hpp"

#include <utility>

#include "caption_fonts.hpp"

namespace qv::win32 {

namespace {

constexpr int kFocusInset = 4;
constexpr int kPressedShift = 1;
// Under the mouse the face takes on this share of the selection colour: visible on light and dark
// faces alike.
constexpr int kHotTintPercent = 30;
constexpr int kFullPercent = 100;

BYTE mixed(BYTE face, BYTE tint) {
  return static_cast<BYTE>((face * (kFullPercent - kHotTintPercent) + tint * kHotTintPercent) / kFullPercent);
}

COLORREF hot_face(COLORREF face) {
  const COLORREF tint = ::GetSysColor(COLOR_HIGHLIGHT);
  return RGB(mixed(GetRValue(face), GetRValue(tint)), mixed(GetGValue(face), GetGValue(tint)),
             mixed(GetBValue(face), GetBValue(tint)));
}

OwnerButton* button_of(HWND window) {
  return reinterpret_cast<OwnerButton*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
}

}  // namespace

OwnerButton::OwnerButton(const CaptionFonts& fonts, ButtonLook look, kit::Handler click)
    : fonts_(fonts), look_(std::move(look)), click_(std::move(click)) {}

bool OwnerButton::create(HWND parent, int id, const kit::Placement& placement) {
  DWORD style = WS_CHILD | BS_OWNERDRAW;
  if (look_.tab_stop) style |= WS_TABSTOP;
  if (look_.visible) style |= WS_VISIBLE;
  handle_ = ::CreateWindowExA(0, "BUTTON", look_.caption.c_str(), style, placement.left, placement.top,
                              placement.width, placement.height, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleA(nullptr), nullptr);
  if (!handle_) return false;
  id_ = id;
  ::SetWindowLongPtrA(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  button_procedure_ = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OwnerButton::procedure)));
  return true;
}

void OwnerButton::draw(const DRAWITEMSTRUCT& item) const {
  HDC dc = item.hDC;
  RECT face = item.rcItem;
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  const COLORREF face_colour = hot_ ? hot_face(::GetSysColor(COLOR_BTNFACE)) : ::GetSysColor(COLOR_BTNFACE);
  HBRUSH brush = ::CreateSolidBrush(face_colour);
  ::FillRect(dc, &face, brush);
  ::DeleteObject(brush);
  ::DrawEdge(dc, &face, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);

  RECT text = face;
  if (pressed) ::OffsetRect(&text, kPressedShift, kPressedShift);
  HGDIOBJ previous_font = ::SelectObject(dc, fonts_.font(look_.font_entry));
  ::SetBkMode(dc, TRANSPARENT);
  const bool disabled = (item.itemState & ODS_DISABLED) != 0;
  ::SetTextColor(dc, disabled ? ::GetSysColor(COLOR_GRAYTEXT) : look_.caption_colour);
  ::DrawTextA(dc, look_.caption.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  ::SelectObject(dc, previous_font);

  // The focus mark shows whenever the button has the focus, mouse or keyboard.
  if (item.itemState & ODS_FOCUS) {
    RECT mark = face;
    ::InflateRect(&mark, -kFocusInset, -kFocusInset);
    ::DrawFocusRect(dc, &mark);
  }
}

void OwnerButton::click() {
  if (click_) click_();
}

void OwnerButton::set_hot(bool hot) {
  if (hot_ == hot) return;
  hot_ = hot;
  if (hot) {
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = handle_;
    ::TrackMouseEvent(&track);
  }
  ::InvalidateRect(handle_, nullptr, FALSE);
}

LRESULT CALLBACK OwnerButton::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  OwnerButton* self = button_of(window);
  if (!self) return ::DefWindowProcA(window, message, wparam, lparam);
  const WNDPROC system = self->button_procedure_;
  switch (message) {
    case WM_MOUSEMOVE:
      self->set_hot(true);
      break;
    case WM_MOUSELEAVE:
      self->set_hot(false);
      break;
    case WM_LBUTTONDBLCLK:
      // An owner-drawn button reports a quick second click as a double click and is not pressed;
      // here every click presses it.
      message = WM_LBUTTONDOWN;
      break;
    case WM_NCDESTROY:
      ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(system));
      ::SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      self->handle_ = nullptr;
      break;
    default:
      break;
  }
  return ::CallWindowProcA(system, window, message, wparam, lparam);
}

}  // namespace qv::win32
