// Human-readable descriptions of the error numbers.
#pragma once

#include <string_view>

#include "mci_error.hpp"

namespace winmm {

// The description of an error number; empty for an unknown number.
std::string_view error_text(MciError error);

}  // namespace winmm
