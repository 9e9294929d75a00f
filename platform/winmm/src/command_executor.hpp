// Carries out a parsed command on the registry's devices, with its notification.
#pragma once

#include <cstdint>
#include <string>

#include "command.hpp"
#include "device_registry.hpp"

namespace winmm {

// Returns the error number; reply receives the command's return text.
// callback_window receives the notification when the command asks for one.
MciError execute_command(const Command& command, DeviceRegistry& registry, std::uintptr_t callback_window,
                         std::string& reply);

}  // namespace winmm
