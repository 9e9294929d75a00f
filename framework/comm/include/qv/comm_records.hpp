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
