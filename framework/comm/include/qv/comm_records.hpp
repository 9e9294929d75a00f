#pragma once
// Field positions of vetos and channels (the veto record's are shared with the core's
// circuit declarations, in qv/records.hpp).

#include <cstddef>

#include "qv/records.hpp"

namespace qv::channel {
inline constexpr std::size_t kServer = 1;
inline constexpr std::size_t kId = 2;
inline constexpr std::size_t kName = 3;
inline constexpr std::size_t kType = 4;
inline constexpr std::size_t kAtom = 5;
inline constexpr std::size_t kShell = 6;
inline constexpr std::size_t kSubshell = 7;
inline constexpr std::size_t kFieldCount = 7;
}  // namespace qv::channel

namespace qv::connection {
inline constexpr std::size_t kServer = 1;
inline constexpr std::size_t kId = 2;
inline constexpr std::size_t kName = 3;
inline constexpr std::size_t kType = 4;
inline constexpr std::size_t kFirstSetting = 4;  // QV_CONSET slot n sets field 4 + n
inline constexpr std::size_t kHandleAtom = 9;
inline constexpr std::size_t kHandleShell = 10;
inline constexpr std::size_t kHandleSubshell = 11;
inline constexpr std::size_t kHandleVariable = 12;
inline constexpr std::size_t kPartners = 13;
inline constexpr std::size_t kFieldCount = 13;
inline constexpr int kFirstSlot = 1;
inline constexpr int kLastSlot = 8;
}  // namespace qv::connection
