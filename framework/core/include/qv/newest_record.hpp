#pragma once
// "The most recently created" circuit, branch, veto, channel or connection of the active server: its record whose id
// equals the server's count of them.

#include "qv/runtime.hpp"

namespace qv {

struct RecordKind {
  Global table;
  std::size_t server_field;
  std::size_t id_field;
  std::size_t count_field;  // in the server record
};

inline constexpr RecordKind kCircuitKind{Global::Circuits, circuit::kServer, circuit::kId, server::kCircuitCount};
inline constexpr RecordKind kBranchKind{Global::Branches, branch::kServer, branch::kId, server::kBranchCount};
inline constexpr RecordKind kVetoKind{Global::Vetos, veto::kServer, veto::kId, server::kVetoCount};
inline constexpr RecordKind kChannelKind{Global::Channels, channel::kServer, channel::kId, server::kChannelCount};
inline constexpr RecordKind kConnectionKind{Global::Connections, connection::kServer, connection::kId,
                                            server::kConnectionCount};

// A run-time error when the active server has created none.
Array& newest_of_active_server(Runtime& rt, const RecordKind& kind);

// QV_CONSET inside a connection section: sets field kFirstSetting + slot of the newest
// connection; a slot outside 1 to 8 names no field and sets nothing.
void set_connection_setting(Runtime& rt, const Value& value, const Value& slot_number);

}  // namespace qv
