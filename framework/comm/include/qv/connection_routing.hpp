#pragma once
// Where a connection request goes at storage level 2: the socket layer or the message table.

#include <string>

#include "qv/long_data.hpp"
#include "qv/value.hpp"

namespace qv {

enum class ConnectionRequest { Connect, Veto, Data, Disconnect };

// Sends the request to every partner of slot 24 and does the sender's bookkeeping; false when
// an append failed (the sender was told: the console line and the recoverable append error).
// A data block of a long message carries its part in the reply field.
bool route_shared(Runtime& rt, ConnectionRequest request, const std::string& payload,
                  BlockPart part = BlockPart::Whole);

}  // namespace qv
