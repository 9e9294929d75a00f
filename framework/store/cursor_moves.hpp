#pragma once
// The cursor rules shared by the domain, the open vessel and the open reaction's lists.
// Cursors are 1-based; 0 means there is no current entry.

#include <cstdint>

namespace qv::cursor_moves {

constexpr std::int64_t first(std::int64_t count) { return count > 0 ? 1 : 0; }
constexpr std::int64_t last(std::int64_t count) { return count > 0 ? count : 0; }
// From 0 to the first entry; at the last entry it stays.
constexpr std::int64_t next(std::int64_t cursor, std::int64_t count) { return cursor != count ? cursor + 1 : cursor; }
// The domain's rule: only above 1 does it go back.
constexpr std::int64_t previous_above_one(std::int64_t cursor) { return cursor > 1 ? cursor - 1 : cursor; }
// The vessel and reaction rule: neither at 1 nor at 0 does it go back.
constexpr std::int64_t previous_unless_first(std::int64_t cursor) {
  return cursor != 1 && cursor != 0 ? cursor - 1 : cursor;
}

}  // namespace qv::cursor_moves
