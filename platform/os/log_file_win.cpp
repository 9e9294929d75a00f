// Log files on Windows: C runtime descriptors in binary append mode, locked whole with
// LockFileEx through their system handle.
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>

#include "qv/os_log_file.hpp"

namespace qv::os {

namespace {
// Binary, so the entries' CR LF pairs reach the file as they are; not inherited by children.
constexpr int kAppendFlags = _O_RDWR | _O_APPEND | _O_BINARY | _O_NOINHERIT;
constexpr int kNewFileMode = _S_IREAD | _S_IWRITE;
constexpr unsigned kChunk = 1u << 30;
// Every offset a log can reach, kept far from the top so no range end overflows.
constexpr DWORD kWholeFileLow = 0xFFFFFFFF;
constexpr DWORD kWholeFileHigh = 0x3FFFFFFF;
}  // namespace

LogOpen open_log(const std::string& path) {
  const int fd = ::_open(path.c_str(), kAppendFlags);
  return {fd, fd < 0 && errno == ENOENT};
}

int create_log(const std::string& path) { return ::_open(path.c_str(), kAppendFlags | _O_CREAT, kNewFileMode); }

void close_log(int fd) { ::_close(fd); }

void append_to_log(int fd, std::string_view text) {
  while (!text.empty()) {
    const unsigned part = text.size() < kChunk ? static_cast<unsigned>(text.size()) : kChunk;
    const int n = ::_write(fd, text.data(), part);
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::uint64_t log_size(int fd) {
  const long long size = ::_filelengthi64(fd);
  return size > 0 ? static_cast<std::uint64_t>(size) : 0;
}

bool empty_log(int fd) { return ::_chsize_s(fd, 0) == 0; }

LockAttempt try_lock_log(int fd) {
  const intptr_t os_handle = ::_get_osfhandle(fd);
  if (os_handle == -1) return LockAttempt::Failed;
  OVERLAPPED from_start{};
  if (::LockFileEx(reinterpret_cast<HANDLE>(os_handle), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                   kWholeFileLow, kWholeFileHigh, &from_start))
    return LockAttempt::Granted;
  return ::GetLastError() == ERROR_LOCK_VIOLATION ? LockAttempt::Busy : LockAttempt::Failed;
}

}  // namespace qv::os
