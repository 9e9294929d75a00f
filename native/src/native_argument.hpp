#pragma once
// One argument as the called function receives it: a 32-bit integer or a text's address.

#include <cstdint>
#include <variant>

namespace qv::native {

using NativeArgument = std::variant<std::int32_t, const char*>;

}  // namespace qv::native
