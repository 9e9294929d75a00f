#include "qv/table_locks.hpp"

namespace qv {

namespace {
using os::kToTheEnd;
}  // namespace

// Asked before this open joins the queue, so only other opens' marks can be there.
bool TableLocks::others_waiting() const { return os::locked_elsewhere(fd_, kWaitByte, 1); }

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
  if (!try_lock(fd_, kLockBase + record, 1, LockKind::Exclusive)) return false;
  records_.insert(record);
  return true;
}

bool TableLocks::lock_append() {
  if (file_locked_ || append_locked_) return true;
  append_locked_ = try_lock(fd_, kAppendByte, 1, LockKind::Exclusive);
  return append_locked_;
}

void TableLocks::unlock_append() {
  if (!append_locked_) return;
  release(fd_, kAppendByte, 1);
  append_locked_ = false;
}

bool TableLocks::append_held_elsewhere() const {
  // Holding the byte ourselves, nobody else can; Windows cannot probe a range this open holds.
  if (file_locked_ || append_locked_) return false;
  return os::locked_elsewhere(fd_, kAppendByte, 1);
}

void TableLocks::release_all() {
  // Each lock is released as it was taken: Windows unlocks only whole ranges it locked.
  if (file_locked_) release(fd_, kLockBase, kToTheEnd);
  for (const std::uint32_t record : records_) release(fd_, kLockBase + record, 1);
  file_locked_ = false;
  records_.clear();
}

}  // namespace qv
