#include "message_loop.hpp"

#include <windows.h>

#include "kit_window.hpp"

namespace qv::win32 {

namespace {

void dispatch(MSG& message) {
  KitWindow* window = KitWindow::top_level_of(message.hwnd);
  if (window && message.message == WM_KEYDOWN && message.wParam == VK_RETURN) {
    // Enter presses the focused button, as Space does.
    if (OwnerButton* button = window->button_of(message.hwnd)) {
      ::SendMessageA(window->handle(), WM_COMMAND, MAKEWPARAM(button->id(), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button->handle()));
      return;
    }
  }
  if (window && ::IsDialogMessageA(window->handle(), &message)) return;
  ::TranslateMessage(&message);
  ::DispatchMessageA(&message);
}

}  // namespace

void run_message_loop() {
  MSG message;
  // GetMessage gives -1 only for a bad window handle, which this loop never passes.
  while (::GetMessageA(&message, nullptr, 0, 0) > 0) dispatch(message);
}

void pump_messages() {
  MSG message;
  while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // The loop that waits for it must still see it.
      ::PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    dispatch(message);
  }
}

}  // namespace qv::win32
