// Optional call log: one line per command when WINMM_TRACE names a file.
#pragma once

#include "mci_error.h"

namespace winmm {

// Appends "<command>\t<result>\n" to the file named by WINMM_TRACE, if set.
void traceCall(const char* command, MciError result);

}  // namespace winmm
