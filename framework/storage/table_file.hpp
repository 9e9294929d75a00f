#pragma once
// One table file opened in shared mode: reads and writes records in place, appends, flushes.
// The header's record count is read from the file at every request, because other processes
// append. An appended record is kept in memory until it is committed (flush, close, moving to
// another record, locking or unlocking): it is written in one write, synced, and only then counted
// in the header, so no reader ever sees it half-written (see commit()).
// A closed table can be parked: its descriptor and parsed layout are kept, without any lock or
// the shared-open marker, so that opening the same file again costs a check instead of a parse.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <span>
#include <string_view>
#include <vector>

#include "qv/dbf_format.hpp"
#include "qv/os_file.hpp"
#include "qv/table_locks.hpp"

namespace qv {

// A table's path as the system takes it: either separator is accepted in scripts.
std::string native_path(std::string_view path);

class TableFile {
 public:
  struct Opened {
    std::unique_ptr<TableFile> table;  // null when the open failed
    bool held_elsewhere = false;       // another process holds the table exclusively
    int os_code = 0;                   // the system's error for a failed open, 0 for a bad table
    std::string problem;               // what is wrong, for the error's description
  };
  // Backslashes in `path` count as folder separators, as in the table names the runtime builds.
  static Opened open_shared(const std::string& path);
  // The alias of a path: the file name without folder and extension, upper-cased.
  static std::string alias_of(std::string_view path);

  ~TableFile();
  TableFile(const TableFile&) = delete;
  TableFile& operator=(const TableFile&) = delete;

  const std::string& path() const { return path_; }
  const std::string& alias() const { return alias_; }
  const dbf::Header& header() const { return header_; }
  TableLocks& locks() { return locks_; }
  // Which file this open reads; the path may name another one by now.
  const os::FileIdentity& identity() const { return identity_; }
  // The path now names another file, or none.
  bool replaced_at_path() const;

  // Records in the file now (deleted ones included), plus one appended and not yet committed.
  std::uint32_t record_count();
  // 0 when no record is current.
  std::uint32_t current() const { return current_; }
  // False (and no record current) when there is no such record.
  bool go_to(std::uint32_t record);

  // The field of the current record as stored; blanks when no record is current.
  std::string read(const dbf::Field& f);
  // Several fields of the current record, read in one go.
  std::vector<std::string> read(std::span<const dbf::Field* const> fields);
  // Stores `text` blank-padded; false (nothing written) when it is wider than the field or no
  // record is current.
  bool write(const dbf::Field& f, std::string_view text);
  bool deleted();
  bool mark_deleted();

  // Appends a blank record (the caller holds the append or file lock) and makes it current.
  bool append_blank();
  // Writes an appended record to the file durably, then counts it in the header, and releases
  // the append lock; false, and nothing appended, on a write or sync error.
  bool commit();
  // Commits and makes every change durable (write, then a durable flush); false on a write error.
  bool flush();
  // The system's words for the last failed commit or flush.
  const std::string& last_failure() const { return last_failure_; }

  // Closes the table in every sense but the descriptor: flushes, releases every lock and the
  // shared-open marker. False when the flush failed (the table is then better closed).
  bool park();
  // Opens a parked table again under `path`: false, and the caller opens the file anew, when the
  // path now names another file, another process holds it exclusively, or its layout changed.
  bool resume(const std::string& path);
  // Opens a parked table again although its path names another file by now: false when another
  // process holds it exclusively.
  bool reopen_replaced();

 private:
  TableFile(os::FileHandle fd, std::string path, std::string alias, dbf::Header header);
  // The header's count, clamped to the file, plus whole records an appender left uncounted.
  std::uint32_t records_in_file();
  bool orphan_at(std::uint32_t record, std::uint64_t size);
  void undo_append(std::uint64_t at);
  bool write_count(std::uint32_t count);
  // Writes the count of whole records an appender that died left past the header's count.
  void count_orphans(std::uint32_t records);
  std::uint32_t header_count();
  // The current record's bytes, fresh from the file or the appended buffer.
  std::string current_record();
  bool write_at(std::uint64_t offset, std::string_view bytes);

  os::FileHandle fd_;
  std::string path_;
  std::string alias_;
  dbf::Header header_;
  TableLocks locks_;
  std::uint32_t current_ = 0;
  os::FileIdentity identity_;           // which file fd_ is, to tell it from one made anew
  std::uint32_t counted_ = 0;            // the most records seen in the file: a table only grows
  std::optional<std::string> appended_;  // the record numbered records_in_file() + 1
  std::uint32_t appended_number_ = 0;
  bool dirty_ = false;
  std::string last_failure_;
};

}  // namespace qv
