#include "qv/table_locks.hpp"

#include <fcntl.h>

namespace qv {

namespace {
constexpr off_t kToTheEnd = 0;  // a length of 0 locks every offset from the start on

// Another open file's write-conflicting lock on the byte; this open file's own locks do not count.
bool held_elsewhere(int fd, off_t byte) {
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = byte;
  probe.l_len = 1;
  probe.l_pid = 0;
  return ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

bool set_lock(int fd, off_t start, off_t length, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  lock.l_pid = 0;  // required by open-file-description locks
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}
}  // namespace

bool try_lock(int fd, off_t start, off_t length, LockKind kind) {
  return set_lock(fd, start, length, kind == LockKind::Shared ? F_RDLCK : F_WRLCK);
}

void release(int fd, off_t start, off_t length) { set_lock(fd, start, length, F_UNLCK); }

bool TableLocks::others_waiting() const { return held_elsewhere(fd_, kWaitByte); }

bool TableLocks::append_held_elsewhere() const { return held_elsewhere(fd_, kAppendByte); }

bool TableLocks::lock_file() {
  if (file_locked_) return true;
  if (!try_lock(fd_, kLockBase, kToTheEnd, LockKind::Exclusive)) return false;
  file_locked_ = true;
  return true;
}

bool TableLocks::lock_record(std::uint32_t record) {
  if (holds_record(record)) {
    records_.insert(record);
    return true;
  }
  if (!try_lock(fd_, kLockBase + static_cast<off_t>(record), 1, LockKind::Exclusive)) return false;
  records_.insert(record);
  return true;
}

bool TableLocks::lock_append() {
  return file_locked_ || try_lock(fd_, kAppendByte, 1, LockKind::Exclusive);
}

void TableLocks::unlock_append() {
  if (!file_locked_) release(fd_, kAppendByte, 1);
}

void TableLocks::release_all() {
  release(fd_, kLockBase, kToTheEnd);
  file_locked_ = false;
  records_.clear();
}

}  // namespace qv
