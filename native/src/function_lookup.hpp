#pragma once
// Finds a function in a library under the names a Windows export may carry.

#include <string_view>

#include "qv/library_loader.hpp"

namespace qv::native {

// Longest function name looked up: the derived names must fit a 256-byte buffer with its zero.
inline constexpr std::size_t kMaxFunctionName = 254;

// Tries the name as given, then name + "A" (the ANSI variant of a generic name), then
// "_" + name; null when none is exported or the name is too long.
void* find_function(library_loader::ModuleHandle module, std::string_view name);

}  // namespace qv::native
