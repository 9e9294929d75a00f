#pragma once
// Who holds a table's locks and who waits, read from the lock map's bytes (qv/table_locks.hpp)
// without taking any lock an appender or a reader needs.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qvtables {

struct TableLockView {
  bool open = false;            // some process has the table open (the open byte's shared locks)
  bool held_exclusively = false;
  bool file_locked = false;     // a process holds the whole table (an append or a change under it)
  bool appending = false;       // a process holds the append byte
  std::vector<std::uint32_t> locked_records;  // the first few record locks, in record order
  std::size_t waiters = 0;      // age classes with a waiter (waiters of one class count once)
  std::optional<std::uint64_t> longest_wait_ms;
};

// Nothing when the file cannot be opened for reading.
std::optional<TableLockView> look_at_locks(const std::string& path);

}  // namespace qvtables
