// Carries out a parsed command on the registry's devices.
#pragma once

#include <string>

#include "command.hpp"
#include "device_registry.hpp"

namespace winmm {

// Returns the error number; reply receives the command's return text.
MciError execute_command(const Command& command, DeviceRegistry& registry, std::string& reply);

}  // namespace winmm
