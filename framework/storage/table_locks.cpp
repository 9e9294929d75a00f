#include "qv/table_locks.hpp"

namespace qv {

namespace {
using os::kToTheEnd;
}  // namespace

// Asked before this open joins the queue, so only other opens' marks can be there.
bool TableLocks::others_waiting() const { return os::locked_elsewhere(fd_, kQueueFirst, kAgeClasses); }

void TableLocks::wait_in_class(std::uint64_t waited_ms) {
  const std::uint64_t byte = kQueueFirst + (waited_ms < kAgeClasses ? waited_ms : kAgeClasses - 1);
  if (byte == queue_byte_) return;
  // The new mark first, so the queue never looks empty while this open waits.
  try_lock(fd_, byte, 1, LockKind::Shared);
  if (queue_byte_ != 0) release(fd_, queue_byte_, 1);
  queue_byte_ = byte;
}

bool TableLocks::older_waiting() const {
  if (queue_byte_ == 0 || queue_byte_ + kPriorityGap > kQueueLast) return false;
  const std::uint64_t from = queue_byte_ + kPriorityGap;
  return os::locked_elsewhere(fd_, from, kQueueLast - from + 1);
}

void TableLocks::leave_queue() {
  if (queue_byte_ == 0) return;
  release(fd_, queue_byte_, 1);
  queue_byte_ = 0;
}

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
