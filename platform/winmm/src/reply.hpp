// Copies a text into a caller's fixed-size character buffer.
#pragma once

#include <string_view>

#include "mci_error.hpp"

namespace winmm {

// Writes text cut to length - 1 characters plus a terminating zero. A null
// buffer or zero length receives nothing. Returns MCIERR_PARAM_OVERFLOW when
// the text had to be cut, kOk otherwise.
MciError copy_to_buffer(std::string_view text, char* buffer, unsigned length);

}  // namespace winmm
