#pragma once
// Performs a native call whose arguments and result follow the platform's C convention: through
// libffi on Linux (ffi_call.cpp), directly on Windows x64 (direct_call_win.cpp).

#include <cstdint>
#include <optional>
#include <span>

#include "native_argument.hpp"

namespace qv::native {

// Calls a function taking the given arguments and returning a 32-bit integer; nullopt when
// the call cannot be prepared.
std::optional<std::int32_t> call_returning_int32(void* function, std::span<const NativeArgument> arguments);

}  // namespace qv::native
