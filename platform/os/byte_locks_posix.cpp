// Byte-range locks on Linux: open-file-description locks (F_OFD_SETLK), which belong to the open
// file rather than to the process.
#include <fcntl.h>

#include "qv/os_locks.hpp"

namespace qv::os {

namespace {
struct flock range(std::uint64_t start, std::uint64_t length, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(start);
  lock.l_len = static_cast<off_t>(length);  // 0 reaches the end, as kToTheEnd says
  lock.l_pid = 0;                           // required by open-file-description locks
  return lock;
}

bool set_lock(FileHandle file, std::uint64_t start, std::uint64_t length, short type) {
  struct flock lock = range(start, length, type);
  return ::fcntl(static_cast<int>(file), F_OFD_SETLK, &lock) == 0;
}
}  // namespace

bool try_lock_range(FileHandle file, std::uint64_t start, std::uint64_t length, LockKind kind) {
  return set_lock(file, start, length, kind == LockKind::Shared ? F_RDLCK : F_WRLCK);
}

void release_range(FileHandle file, std::uint64_t start, std::uint64_t length) {
  set_lock(file, start, length, F_UNLCK);
}

bool locked_elsewhere(FileHandle file, std::uint64_t start, std::uint64_t length) {
  struct flock probe = range(start, length, F_WRLCK);
  return ::fcntl(static_cast<int>(file), F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

}  // namespace qv::os
