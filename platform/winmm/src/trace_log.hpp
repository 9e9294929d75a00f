// Optional call log: one line per command when WINMM_TRACE names a file.
#pragma once

#include <string_view>

#include "mci_error.hpp"

namespace winmm {

// Appends "<command>\t<result>\n" to the file named by WINMM_TRACE, if set;
// a note (what the caller cannot see from the result) goes in a third field.
void trace_call(const char* command, MciError result, std::string_view note = {});

}  // namespace winmm
