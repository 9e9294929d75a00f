#pragma once
// The table layer: dBase III tables opened in shared mode in numbered work areas, with file and
// record locks that other processes respect (scheme in table_locks.hpp). A runtime service:
// `rt.service<TableLayer>()`. One program thread uses it; several processes may share a table.
//
// Work areas are numbered from 1; area 1 is current at first. Operations act on the table of the
// current work area; with no table there they do nothing and answer 0, "", or false.
// Record numbers count from 1 in append order, deleted records included, and never change.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qv/runtime_seams.hpp"

namespace qv {

class Runtime;
class TableFile;
class WorkAreas;

// The generic code of select_area's error (besides gen_code::kOpen and kAppendLock).
namespace table_error {
inline constexpr int kNoAlias = 13;  // an alias no open table carries
}  // namespace table_error

class TableLayer {
 public:
  TableLayer();
  ~TableLayer();  // closes every table (commits and flushes them first)
  TableLayer(const TableLayer&) = delete;
  TableLayer& operator=(const TableLayer&) = delete;

  // --- work areas -----------------------------------------------------------------------
  // Makes the lowest-numbered work area that holds no table current.
  void select_free_area();
  // Makes the work area of the table of that alias (case-insensitive) current; an alias that no
  // open table carries is a fatal run-time error (table_error::kNoAlias).
  void select_area(Runtime& rt, std::string_view alias);
  std::size_t current_area() const;
  // The alias of the current work area's table: file name without folder and extension,
  // upper-cased ("QV2" for ".../qv2.dbf"); "" when it holds none.
  std::string current_alias() const;
  // The path the current work area's table was opened with; "" when it holds none.
  std::string current_path() const;

  // --- opening and closing ------------------------------------------------------------------
  // Opens the table file for reading and writing, in shared mode, in the current work area
  // (closing what it held) and makes its first record current (none when it is empty).
  // Backslashes in the path are folder separators. A missing file, a file that is no dBase III
  // table or a damaged one raises the fatal open error (gen_code::kOpen, the path as file name).
  // A table another process holds exclusively raises the recoverable open error (kOpen, OsCode
  // kSharingViolation, CanDefault): when the handler returns, nothing is opened and the answer
  // is false.
  bool open_shared(Runtime& rt, const std::string& path);
  // The same, but a file missing at the path (a table being replaced, say) is no error: the
  // answer is false and nothing is opened. Every other failure is raised as open_shared raises it.
  bool open_shared_if_present(Runtime& rt, const std::string& path);
  // Which file the current work area's table is (device and file number, or the platform's
  // equivalent); zeros when it holds none.
  std::pair<std::uint64_t, std::uint64_t> current_file_identity() const;
  // The current table's path now names another file, or none: it was replaced or removed.
  bool current_replaced_at_path() const;
  // A table replaced at its path while it was closed here keeps its file, unlocked, so that a
  // reader can finish what was appended to it before the replacement. Puts that old file back in
  // the current work area (closing what it held); false when there is none for the path.
  bool open_replaced(const std::string& path);
  // Lets the old file of that path go.
  void forget_replaced(const std::string& path);
  // Closes the current work area's table: commits and flushes it, releases this process's locks.
  void close();
  void close_all();

  // --- records ----------------------------------------------------------------------------------
  // 0 when no record is current (no table, an empty table, or a go_to to no record).
  std::int64_t record_number() const;
  // Records the file holds now, deleted ones included: read from the header at every call,
  // so records other processes appended and flushed are counted.
  std::int64_t record_count();
  // Makes record n current; false (and no record current) when the table has no record n.
  bool go_to(std::int64_t n);
  // The field of the current record, blank-padded to the field width (blanks when no record is
  // current). Other field types come back as their raw stored text. An unknown field name is a
  // fatal run-time error (undefined variable).
  std::string read_field(Runtime& rt, std::string_view name);
  // Several fields of the current record, read from the file in one go; errors as read_field.
  std::vector<std::string> read_fields(Runtime& rt, std::initializer_list<std::string_view> names);
  // Stores the text blank-padded in the field of the current record. False, and nothing written,
  // when the text is wider than the field or no record is current: a value is never cut, the
  // caller reports it. Also false when the system refused the write. An unknown field name is a
  // fatal run-time error.
  bool write_field(Runtime& rt, std::string_view name, std::string_view text);
  // The width of a field of the current table; 0 when there is no such field.
  std::size_t field_width(std::string_view name) const;
  // Adds a blank record at the end, makes it current and locks it for this process. It reaches
  // the file whole (record, end-of-file byte, then the header's count) when it is committed:
  // at flush_all, close, go_to, another append, or any lock or unlock call. While another process
  // holds the file lock or is appending, the recoverable append error (gen_code::kAppendLock,
  // CanDefault) is raised: when the handler returns, nothing is appended and the answer is false.
  bool append_blank(Runtime& rt);
  // Sets the deletion mark of the current record; it stays readable and counted.
  bool mark_deleted();
  bool is_deleted();

  // --- locks (never wait, never retry) -------------------------------------------------------
  // A lock over the whole table; false when another process holds the file lock, a record lock
  // or is appending.
  bool file_lock();
  // Releases this process's other locks on the table, then locks the current record; false when
  // another process holds the file lock or that record's lock, or no record is current.
  bool record_lock();
  // Releases every lock this process holds on the current table.
  void unlock();
  // The same locks, waiting up to `patience` for a process that holds them for a moment. Waiters
  // queue: a process that finds others waiting waits behind them instead of taking the lock.
  bool file_lock_patiently(std::chrono::milliseconds patience);
  bool record_lock_patiently(std::chrono::milliseconds patience);

  // Commits and makes durable (write, then fdatasync) the changes of every open table; false
  // when the system refused a write or the sync.
  bool flush_all();
  // The same for the current table only; on false, last_failure() says why.
  bool flush();
  std::string last_failure() const;
  // Raises the recoverable append error (gen_code::kAppendLock, CanDefault) about the current
  // table: the handler sets the network-error flag, and nothing is appended.
  void raise_append_error(Runtime& rt, std::string description);
  void raise_append_error(Runtime& rt, std::string description, std::string path);

  // --- saved work position ----------------------------------------------------------------------
  WorkPosition work_position() const;
  // Makes the table of that alias current and goes to the record; a table no longer open is
  // left alone.
  void restore_work_position(const std::string& table, std::int64_t record);

 private:
  std::unique_ptr<WorkAreas> areas_;
  // The table closed last, kept without locks so that the exchange tables, opened and closed
  // around every message, are not parsed again each time. close_all() closes it for good.
  std::unique_ptr<TableFile> parked_;
  // Per path, the file that was parked there when another file took its place.
  std::map<std::string, std::unique_ptr<TableFile>> replaced_;

  bool open(Runtime& rt, const std::string& path, bool missing_is_error);
};

// Fills the storage seams (saved work position) and the error handler's table-closing seam
// with this layer. Called when the storage module is installed.
void install_table_layer(Runtime& rt);
// Closes every open table of the runtime (what the error handler and the GUI kit call).
void close_all_tables(Runtime& rt);

}  // namespace qv
