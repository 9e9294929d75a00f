#include "stop_box.hpp"

#include <string>

namespace qv::win32 {

void show_stop_box(HWND owner, std::string_view text, std::string_view title) {
  const std::string message(text);
  const std::string caption(title);
  // Without a window of its own the box still blocks the whole program (task-modal).
  UINT flags = MB_OK | MB_ICONSTOP | MB_SETFOREGROUND | MB_TOPMOST;
  if (!owner || !::IsWindow(owner)) {
    owner = nullptr;
    flags |= MB_TASKMODAL;
  }
  ::MessageBoxA(owner, message.c_str(), caption.c_str(), flags);
}

}  // namespace qv::win32
