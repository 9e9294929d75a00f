#pragma once
// Byte-range locks that never wait. A lock belongs to the open file it was taken through, so two
// opens of one file conflict even inside one process, and closing the file drops its locks.
// One source file per platform: open-file-description locks on Linux, LockFileEx on Windows.

#include <cstdint>

#include "qv/os_file.hpp"

namespace qv::os {

enum class LockKind { Shared, Exclusive };

// A length of 0 reaches every offset from `start` on.
inline constexpr std::uint64_t kToTheEnd = 0;

// False when another open file holds a conflicting lock (or on error).
bool try_lock_range(FileHandle file, std::uint64_t start, std::uint64_t length, LockKind kind);
// Releases a range exactly as it was locked.
void release_range(FileHandle file, std::uint64_t start, std::uint64_t length);
// True when another open file holds any lock on the range; this open's own locks do not count
// on Linux, and on Windows the caller holds none there when asking.
bool locked_elsewhere(FileHandle file, std::uint64_t start, std::uint64_t length);

}  // namespace qv::os
