// Log files on POSIX systems: O_APPEND descriptors and flock.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "qv/os_log_file.hpp"

namespace qv::os {

namespace {
// Owner reads and writes, group and others only read; the umask can take away more.
constexpr mode_t kLogFileMode = 0644;
// With O_APPEND each write goes to the current end of the file, so after empty_log the next entry
// starts at offset 0.
constexpr int kAppendFlags = O_RDWR | O_APPEND | O_CLOEXEC;
}  // namespace

LogOpen open_log(const std::string& path) {
  const int fd = ::open(path.c_str(), kAppendFlags);
  // errno is looked at only when the open failed, as a successful call need not reset it.
  return {fd, fd < 0 && errno == ENOENT};
}

int create_log(const std::string& path) { return ::open(path.c_str(), kAppendFlags | O_CREAT, kLogFileMode); }

void close_log(int fd) { ::close(fd); }

void append_to_log(int fd, std::string_view text) {
  // A write may take only part: if 300 of 1000 bytes go out, the next pass offers the remaining
  // 700.
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::uint64_t log_size(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

bool empty_log(int fd) { return ::ftruncate(fd, 0) == 0; }

LockAttempt try_lock_log(int fd) {
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return LockAttempt::Granted;
    // A signal broke the call off before it could answer, so this is neither Busy nor Failed.
    if (errno == EINTR) continue;
    return errno == EWOULDBLOCK ? LockAttempt::Busy : LockAttempt::Failed;
  }
}

}  // namespace qv::os
