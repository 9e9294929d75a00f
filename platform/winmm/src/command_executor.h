// Carries out a parsed command on the registry's devices.
#pragma once

#include <string>

#include "command.h"
#include "device_registry.h"

namespace winmm {

// Returns the error number; reply receives the command's return text.
MciError executeCommand(const Command& command, DeviceRegistry& registry, std::string& reply);

}  // namespace winmm
