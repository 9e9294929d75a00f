// Optional call log: one line per command when WINMM_TRACE names a file.
#pragma once

#include "mci_error.hpp"

namespace winmm {

// Appends "<command>\t<result>\n" to the file named by WINMM_TRACE, if set.
void trace_call(const char* command, MciError result);

}  // namespace winmm
