// Turns a command text into a Command, checking its grammar.
#pragma once

#include <string_view>

#include "command.h"
#include "mci_error.h"

namespace winmm {

// Returns kOk and fills command, or the error number of the first fault.
MciError parseCommand(std::string_view text, Command& command);

}  // namespace winmm
