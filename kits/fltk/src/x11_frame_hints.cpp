#include "x11_frame_hints.hpp"

#include <X11/Xatom.h>

#include <array>

namespace qv::fltk {

namespace {

// The Motif window manager hints: flags, functions, decorations, input mode, status.
constexpr long kHintsFunctions = 1L << 0;
constexpr long kHintsDecorations = 1L << 1;
constexpr long kFuncResize = 1L << 1;
constexpr long kFuncMove = 1L << 2;
constexpr long kFuncMinimize = 1L << 3;
constexpr long kFuncMaximize = 1L << 4;
constexpr long kFuncClose = 1L << 5;
constexpr long kDecorBorder = 1L << 1;
constexpr long kDecorResizeHandle = 1L << 2;
constexpr long kDecorTitle = 1L << 3;
constexpr long kDecorMenu = 1L << 4;
constexpr long kDecorMinimize = 1L << 5;
constexpr long kDecorMaximize = 1L << 6;
constexpr int kHintsLength = 5;
constexpr int kFormat32 = 32;

constexpr long kNetWmStateAdd = 1;
constexpr long kSourceApplication = 1;

}  // namespace

void apply_frame_hints(Display* display, Window window, const kit::FrameStyle& frame) {
  if (!display || !window) return;
  // FLTK maps the window as it creates it, and window managers read the hints when they take a
  // window over: withdraw it, set the hints, and map it again.
  XWithdrawWindow(display, window, DefaultScreen(display));
  XSync(display, False);
  long functions = kFuncMove;
  long decorations = kDecorBorder;
  if (frame.system_menu) functions |= kFuncClose;
  if (frame.title_bar) decorations |= kDecorTitle;
  if (frame.system_menu && frame.title_bar) decorations |= kDecorMenu;
  if (frame.minimize_box) {
    functions |= kFuncMinimize;
    decorations |= kDecorMinimize;
  }
  if (frame.maximize_box) {
    functions |= kFuncMaximize;
    decorations |= kDecorMaximize;
  }
  if (frame.sizing_border) {
    functions |= kFuncResize;
    decorations |= kDecorResizeHandle;
  }
  std::array<long, kHintsLength> hints{kHintsFunctions | kHintsDecorations, functions, decorations, 0, 0};
  const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(display, window, motif, motif, kFormat32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(hints.data()), kHintsLength);
  XMapWindow(display, window);
  XFlush(display);
}

void keep_above(Display* display, Window window) {
  if (!display || !window) return;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  event.xclient.format = kFormat32;
  event.xclient.data.l[0] = kNetWmStateAdd;
  event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_ABOVE", False));
  event.xclient.data.l[2] = 0;
  event.xclient.data.l[3] = kSourceApplication;
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display);
}

}  // namespace qv::fltk
