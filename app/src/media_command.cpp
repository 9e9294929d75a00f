#include "qv/movie/media_command.hpp"

#include <array>

#include "qv/runtime.hpp"

namespace qv::movie {

void send_media_command(Runtime& rt, const Value& command) {
  const std::array<Value, 6> args{Value(kCommandFunction), Value(kCommandLibrary), command,
                                  Value(kReturnBuffer),    Value(kReturnLength),   Value(kCallbackWindow)};
  rt.call("CALLDLL32", args);
}

}  // namespace qv::movie
