#pragma once
// How a Value becomes the argument a native function receives.

#include <cstdint>

#include "native_argument.hpp"
#include "qv/value.hpp"

namespace qv::native {

// Numbers keep their low 32 bits (decimals truncated toward zero first), logicals give 1 or 0,
// dates their day number; nil and every other kind give 0.
std::int32_t to_int32(const Value& v);

// A text passes the full address of its characters; everything else passes to_int32().
NativeArgument to_native_argument(const Value& v);

}  // namespace qv::native
