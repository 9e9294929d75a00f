// Byte-range locks on Windows: LockFileEx with fail-immediately, at the same offsets as on Linux.
// Windows locks belong to the handle, like Linux's open-file-description locks. They must be
// released exactly as taken, and a lock "to the end" is a range up to a far offset.
#include <windows.h>

#include "qv/os_locks.hpp"

namespace qv::os {

namespace {
// Far beyond any file, and small enough that no start plus length overflows.
constexpr std::uint64_t kFarEnd = std::uint64_t{1} << 62;
constexpr unsigned kHighShift = 32;
constexpr std::uint64_t kLowMask = 0xFFFFFFFFu;

HANDLE handle_of(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

struct Range {
  OVERLAPPED where{};
  DWORD length_low = 0;
  DWORD length_high = 0;
};

Range range(std::uint64_t start, std::uint64_t length) {
  if (length == kToTheEnd) length = start < kFarEnd ? kFarEnd - start : 1;
  Range r;
  r.where.Offset = static_cast<DWORD>(start & kLowMask);
  r.where.OffsetHigh = static_cast<DWORD>(start >> kHighShift);
  r.length_low = static_cast<DWORD>(length & kLowMask);
  r.length_high = static_cast<DWORD>(length >> kHighShift);
  return r;
}
}  // namespace

bool try_lock_range(FileHandle file, std::uint64_t start, std::uint64_t length, LockKind kind) {
  Range r = range(start, length);
  DWORD flags = LOCKFILE_FAIL_IMMEDIATELY;
  if (kind == LockKind::Exclusive) flags |= LOCKFILE_EXCLUSIVE_LOCK;
  return ::LockFileEx(handle_of(file), flags, 0, r.length_low, r.length_high, &r.where) != 0;
}

void release_range(FileHandle file, std::uint64_t start, std::uint64_t length) {
  Range r = range(start, length);
  ::UnlockFileEx(handle_of(file), 0, r.length_low, r.length_high, &r.where);
}

bool locked_elsewhere(FileHandle file, std::uint64_t start, std::uint64_t length) {
  if (!try_lock_range(file, start, length, LockKind::Exclusive)) return true;
  release_range(file, start, length);
  return false;
}

}  // namespace qv::os
