/*
 * Cuts a reply to fit the caller's buffer and reports the loss.
 */
#include "reply.hpp"

#include <cstring>

namespace winmm {

MciError copy_to_buffer(std::string_view text, char* buffer, unsigned length) {
  if (buffer == nullptr || length == 0) return kOk;
  // With length 4 the room is 3: "abc" fits, "abcd" becomes "abc" and overflows.
  const std::size_t room = length - 1;  // one byte for the terminating zero
  const std::size_t count = text.size() < room ? text.size() : room;
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  return count < text.size() ? MCIERR_PARAM_OVERFLOW : kOk;
}

}  // namespace winmm
