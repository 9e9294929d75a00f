// Human-readable descriptions of the error numbers.
#pragma once

#include <string_view>

#include "mci_error.h"

namespace winmm {

// The description of an error number; empty for an unknown number.
std::string_view errorText(MciError error);

}  // namespace winmm
