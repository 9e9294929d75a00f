#pragma once
// "The most recently created" circuit, branch or veto of the active server: its record whose id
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

// A run-time error when the active server has created none.
Array& newest_of_active_server(Runtime& rt, const RecordKind& kind);

}  // namespace qv
