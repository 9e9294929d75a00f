#pragma once
// Byte-range locks on a table file, the one scheme every process sharing a folder uses.
//
// All locks are the platform's byte-range locks on the open file (os_locks.hpp): closing some
// other open of the same file in the process does not drop them, and two opens of one file
// conflict even inside one process. They never wait. Linux and Windows processes use the same
// offsets. The bytes locked lie beyond any table's data, so they never overlap what readers and
// writers touch (Windows locks are mandatory: a locked byte cannot be read through another open):
//
//   kLiveFirst .. kQueueFirst - 1     the servers' lives, in the directory table only: a process
//   (0x3F000000 .. 0x3FFFEFFF)        holds a shared (read) lock on the byte of each server name it
//                                     writes for, from its first record until it ends, through an
//                                     open of its own (server_liveness.hpp). Nobody holding a
//                                     name's byte means no process of that name is left. Names share
//                                     a byte only by their hash: a dead server can then look alive,
//                                     a live one never looks dead.
//   kQueueFirst .. kQueueLast         the waiters' queue, one byte per age class: a process waiting
//   (0x3FFFF000 .. 0x3FFFFFFD)        for a lock holds a shared (read) lock on the byte of its
//                                     class, the milliseconds it has waited (the last class holds
//                                     every longer wait). A newcomer that sees any waiter queues,
//                                     and a waiter holds back while another has waited
//                                     kPriorityGap longer: locks go first come, first served at
//                                     that grain. A finer grain would hand the lock to one waiter
//                                     alone, and on a busy machine it then sits unused until that
//                                     waiter is scheduled.
//   kOpenByte      (0x3FFFFFFF)       shared (read) lock by every shared open; an exclusive holder
//                                     keeps a write lock there, so shared opens are refused
//   kLockBase      (0x40000000)       the append byte: held while a record is being appended
//   kLockBase + n                     record n's lock (write lock, one byte)
//   kLockBase .. end of all offsets   the file lock (write lock, length 0 = to the end)
//
// The file lock thus covers the append byte and every record byte: it excludes other processes'
// file locks, record locks and appends, and any of those excludes it. On Windows a lock cannot
// overlap another held by the same open: there a file lock asked for while this open still holds
// record locks is refused, where Linux converts them.
//
// Appends (TableFile::commit) hold the append byte or the file lock throughout. A record is
// written in one write (over the old end-of-file byte, with a new one after it), is then synced,
// and only then counted in the header. (A record longer than two disk sectors is written with the
// old end-of-file byte kept and synced, then given its first byte and synced again: a power loss
// could otherwise land its ends without its middle.) Readers count by the header, so a message is visible to them only
// once durable. A whole record past the count while nobody holds the append byte was left by an
// appender that died between its sync and its count: openers and the next appender count it, as
// a reader that reads to the end-of-file byte already does, and the first process to see it
// while it can take the append byte writes the count into the header for every other reader.

#include <cstdint>
#include <set>

#include "qv/os_locks.hpp"

namespace qv {

inline constexpr std::uint64_t kLiveFirst = 0x3F000000;
inline constexpr std::uint64_t kQueueFirst = 0x3FFFF000;
inline constexpr std::uint64_t kLiveSlots = kQueueFirst - kLiveFirst;
inline constexpr std::uint64_t kQueueLast = 0x3FFFFFFD;
inline constexpr std::uint64_t kAgeClasses = kQueueLast - kQueueFirst + 1;
inline constexpr std::uint64_t kPriorityGap = 1000;  // milliseconds, a class per millisecond
inline constexpr std::uint64_t kOpenByte = 0x3FFFFFFF;
inline constexpr std::uint64_t kLockBase = 0x40000000;
inline constexpr std::uint64_t kAppendByte = kLockBase;

using os::LockKind;

// One lock attempt on `fd`; false when another open file holds a conflicting lock (or on error).
inline bool try_lock(os::FileHandle fd, std::uint64_t start, std::uint64_t length, LockKind kind) {
  return os::try_lock_range(fd, start, length, kind);
}
inline void release(os::FileHandle fd, std::uint64_t start, std::uint64_t length) {
  os::release_range(fd, start, length);
}

// The locks one open of a table holds, as the table layer sees them.
class TableLocks {
 public:
  explicit TableLocks(os::FileHandle fd) : fd_(fd) {}

  // The shared-open marker; false when another process holds the table exclusively.
  bool open_shared() { return try_lock(fd_, kOpenByte, 1, LockKind::Shared); }
  // Withdraws the shared-open marker of an open that is kept for reuse but no longer in use.
  void close_shared() { release(fd_, kOpenByte, 1); }
  // An exclusive hold of the whole table (what `qvtables --hold-exclusive` takes).
  bool open_exclusive() { return try_lock(fd_, kOpenByte, 1, LockKind::Exclusive); }

  bool file_locked() const { return file_locked_; }
  bool holds_record(std::uint32_t record) const { return file_locked_ || records_.contains(record); }
  const std::set<std::uint32_t>& records() const { return records_; }
  bool holds_any() const { return file_locked_ || append_locked_ || !records_.empty(); }

  bool lock_file();
  // Adds a record lock to those held (the file lock, when held, already covers it).
  bool lock_record(std::uint32_t record);
  bool lock_append();
  void unlock_append();
  bool holds_append() const { return append_locked_; }
  // Another open of the table is appending or holds the file lock.
  bool append_held_elsewhere() const;
  // Releases the file lock and every record lock (not the open marker).
  void release_all();

  // The waiting queue: waiters mark themselves with their age class, so that a process locking
  // in a tight loop cannot keep taking a lock that others are waiting for, and the longest
  // waiter goes first. Asked before this open joins the queue.
  bool others_waiting() const;
  // Moves this open's mark to the class of `waited_ms` (joining the queue the first time).
  void wait_in_class(std::uint64_t waited_ms);
  // Someone has waited kPriorityGap longer than this open, by its class.
  bool older_waiting() const;
  void leave_queue();

 private:
  os::FileHandle fd_;
  bool file_locked_ = false;
  bool append_locked_ = false;
  std::set<std::uint32_t> records_;
  std::uint64_t queue_byte_ = 0;  // 0 when not waiting
};

}  // namespace qv
