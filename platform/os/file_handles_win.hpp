#pragma once
// What the Windows file functions share: the handle behind a FileHandle, a position as the
// positioned reads and writes take it, and the sharing every open grants.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <limits>

#include "qv/os_file.hpp"

namespace qv::os::win {

inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
inline constexpr std::size_t kLargestTransfer = std::numeric_limits<DWORD>::max();

inline HANDLE handle_of(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

inline OVERLAPPED at_offset(std::uint64_t offset) {
  OVERLAPPED where{};
  where.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  where.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return where;
}

inline DWORD chunk(std::size_t left) {
  return static_cast<DWORD>(left < kLargestTransfer ? left : kLargestTransfer);
}

}  // namespace qv::os::win
