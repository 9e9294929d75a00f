#pragma once
// What the kernel still holds of the bytes written to a connected socket: queued there and not yet
// taken by the peer. A program that bounds what it keeps for a slow peer counts these too.

#include <cstddef>

namespace qv::os {

// The bytes in the socket's send queue (not yet acknowledged by the peer); 0 when it cannot be
// told.
std::size_t unsent_socket_bytes(int socket);

}  // namespace qv::os
