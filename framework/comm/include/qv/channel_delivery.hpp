#pragma once
// Stores a data block that arrived for a server in the subshell of its input channel.

#include <cstdint>
#include <string>

namespace qv {

class Runtime;

// Appends the DATABLOCK electron {server, atom id, shell id, subshell id, new electron count, 2,
// "DATA_BLOCK", data} for the server's input channel. False, and nothing stored, when the server
// has no matching channel or the channel's atom, shell or subshell names no record.
bool store_in_input_channel(Runtime& rt, std::int64_t server_position, const std::string& data);

}  // namespace qv
