// The last Windows error as text, from the system's message table.
#include <windows.h>

#include <string>

#include "qv/os_error_text.hpp"

namespace qv::os {

std::string last_error_text() {
  // Read first, because later system calls may overwrite the thread's error code.
  const DWORD code = ::GetLastError();
  char* text = nullptr;
  // The system allocates the buffer and stores its address through `text`, hence the cast and the
  // LocalFree below.
  const DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
      reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length > 0 && text ? std::string(text, length) : "system error " + std::to_string(code);
  if (text) ::LocalFree(text);
  // Strips the sentence ending, so "Access is denied.\r\n" becomes "Access is denied".
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
    message.pop_back();
  return message;
}

}  // namespace qv::os
