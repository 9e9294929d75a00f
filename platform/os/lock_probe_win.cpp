// Lock probes on Windows: no call answers who holds a range, so a shared lock is tried for an
// instant and given back; a refusal means an exclusive lock lies somewhere in the range.
#include <windows.h>

#include "qv/os_lock_probe.hpp"

namespace qv::os {

namespace {
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr std::uint64_t kAllOffsets = ~std::uint64_t{0};
constexpr unsigned kHighShift = 32;
constexpr std::uint64_t kLowMask = 0xFFFFFFFFu;
}  // namespace

FileOpen open_for_probe(const std::string& path) {
  HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {kNoFile, static_cast<int>(::GetLastError())};
  return {reinterpret_cast<FileHandle>(h), 0};
}

std::optional<SeenLock> probe_lock(FileHandle file, std::uint64_t start, std::uint64_t length) {
  const std::uint64_t span = length == 0 ? kAllOffsets - start : length;
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(start & kLowMask);
  at.OffsetHigh = static_cast<DWORD>(start >> kHighShift);
  HANDLE h = reinterpret_cast<HANDLE>(file);
  const DWORD low = static_cast<DWORD>(span & kLowMask), high = static_cast<DWORD>(span >> kHighShift);
  if (::LockFileEx(h, LOCKFILE_FAIL_IMMEDIATELY, 0, low, high, &at)) {
    ::UnlockFileEx(h, 0, low, high, &at);
    return std::nullopt;
  }
  return SeenLock{start, length, true};
}

}  // namespace qv::os
