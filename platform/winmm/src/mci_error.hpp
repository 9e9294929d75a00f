// The error number type used inside the library.
#pragma once

#include <cstdint>

#include "winmm_errors.hpp"

namespace winmm {

using MciError = std::uint32_t;

constexpr MciError kOk = MCI_NO_ERROR;

}  // namespace winmm
