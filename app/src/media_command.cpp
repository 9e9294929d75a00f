/*
 * Wraps a multimedia command in the six CALLDLL32 arguments, in the order function, library,
 * command, 0, 128, 0. Both senders share this one path and differ only in whether the result is
 * kept.
 */
#include "qv/movie/media_command.hpp"

#include <array>

#include "open_result.hpp"
#include "qv/runtime.hpp"

namespace qv::movie {

Value send_media_command_for_result(Runtime& rt, const Value& command) {
  const std::array<Value, 6> args{Value(kCommandFunction), Value(kCommandLibrary), command,
                                  Value(kReturnBuffer),    Value(kReturnLength),   Value(kCallbackWindow)};
  return rt.call("CALLDLL32", args);
}

void send_media_command(Runtime& rt, const Value& command) { send_media_command_for_result(rt, command); }

}  // namespace qv::movie
