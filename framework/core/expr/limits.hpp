#pragma once
// Sizes past which a text or array operation is refused rather than exhausting memory.

#include <cstddef>

namespace qv::expr {

inline constexpr std::size_t kMaxTextLength = std::size_t{1} << 24;
inline constexpr std::size_t kMaxArrayLength = std::size_t{1} << 22;

}  // namespace qv::expr
