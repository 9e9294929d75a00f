// Turns a command text into a Command, checking its grammar.
#pragma once

#include <string_view>

#include "command.hpp"
#include "mci_error.hpp"

namespace winmm {

// Returns kOk and fills command, or the error number of the first fault.
MciError parse_command(std::string_view text, Command& command);

}  // namespace winmm
