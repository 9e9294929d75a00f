// The durable servers' read positions in QVPOS.DBF: the codec of one record and the table's
// reading and writing under the same lock and durability rules as the exchange tables.
#include "qv/delivery_positions.hpp"

#include <chrono>
#include <filesystem>

#include "qv/exchange_tables.hpp"
#include "qv/os_file.hpp"
#include "qv/runtime.hpp"
#include "qv/table_layer.hpp"
#include "qv/text.hpp"

namespace qv {

namespace {

namespace dp = delivery_positions;

// The index constants, the order of dp::fields() and the texts from encode_delivery_position must
// agree, since a text is written to the field at its own index.
std::string field_name(std::size_t index) { return dp::fields().at(index).name; }

bool same_server(std::string_view stored, std::string_view wanted) { return lookup_key(stored) == lookup_key(wanted); }

// Works in a work area of its own and leaves the caller's selection as it found it.
class PositionTable {
 public:
  // The caller's work position is taken here, before open() selects another area.
  explicit PositionTable(Runtime& rt)
      : rt_(rt), tables_(rt.service<TableLayer>()), saved_(tables_.work_position()), path_(storage_file_path(rt, dp::kFile)) {}
  // Closes the table only if open() succeeded, then returns to the caller's table and record. An
  // empty table name means there was no selection to restore.
  ~PositionTable() {
    if (opened_) tables_.close();
    if (!saved_.table.empty()) tables_.restore_work_position(saved_.table, saved_.record);
  }
  PositionTable(const PositionTable&) = delete;
  PositionTable& operator=(const PositionTable&) = delete;

  // The error code overload does not throw; a path that cannot be examined counts as missing.
  bool exists() const {
    std::error_code ec;
    return std::filesystem::exists(path_, ec);
  }

  // Makes the table when it is missing; another process making it at the same moment is fine.
  bool make() {
    if (exists()) return true;
    const auto today = std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
    std::string problem;
    const bool made = os::create_new_file(
        path_, dbf::empty_table(dp::fields(), static_cast<int>(today.year()), static_cast<int>(unsigned(today.month())),
                                static_cast<int>(unsigned(today.day()))),
        problem);
    // A failed creation counts as success when the file is there afterwards, because another
    // process has then made it.
    if (!made && !exists()) {
      rt_.console().write_line("Cannot make " + path_ + ": " + problem);
      return false;
    }
    return true;
  }

  // A free area is selected first, so the table the caller has open stays open in its own.
  bool open() {
    tables_.select_free_area();
    opened_ = tables_.open_shared(rt_, path_);
    return opened_;
  }

  // The record number of the server's position in the table, 0 when it has none.
  std::int64_t find(std::string_view server, std::string_view table, DeliveryPosition* found = nullptr) {
    // Reads the records in order and stops at the first match, passing over deleted ones and ones
    // that do not decode. Without a match, found is left as it was.
    for (std::int64_t n = 1; n <= tables_.record_count(); ++n) {
      tables_.go_to(n);
      if (tables_.is_deleted()) continue;
      const auto p = decode_delivery_position(read_all());
      if (!p || !same_server(p->server, server) || lookup_key(p->table) != lookup_key(table)) continue;
      if (found) *found = *p;
      return n;
    }
    return 0;
  }

  // Locks one record and rewrites its QV_RECNO alone; server and table already match, since the
  // record was found by them.
  bool update(std::int64_t record, const DeliveryPosition& p) {
    tables_.go_to(record);
    if (!tables_.record_lock_patiently(lock_wait_limit(rt_))) return refused();
    const bool written = tables_.write_field(rt_, field_name(dp::kRecordField), encode_delivery_position(p)[dp::kRecordField]);
    return finish(written);
  }

  // Takes the file lock and then searches again. If two processes both found no entry, the second
  // gets the lock after the first has added one, finds it and updates it instead of adding a
  // duplicate.
  bool append(const DeliveryPosition& p) {
    if (!tables_.file_lock_patiently(lock_wait_limit(rt_))) return refused();
    // Another process may have entered the server while this one waited.
    if (const std::int64_t there = find(p.server, p.table)) {
      // The file lock is given up first because update() takes a record lock of its own.
      tables_.unlock();
      return update(there, p);
    }
    if (!tables_.append_blank(rt_)) {
      tables_.unlock();
      return false;
    }
    const std::vector<std::string> texts = encode_delivery_position(p);
    bool written = true;
    // The write stands before the && so that the remaining fields are still written after one has
    // failed.
    for (std::size_t i = 0; i < dp::kFieldCount; ++i) written = tables_.write_field(rt_, field_name(i), texts[i]) && written;
    return finish(written);
  }

 private:
  std::vector<std::string> read_all() {
    // The names follow the order of the index constants, by which decode_delivery_position picks
    // the texts.
    return tables_.read_fields(rt_, {"QV_SERVER", "QV_TABLE", "QV_RECNO"});
  }
  bool refused() {
    rt_.console().write_line(kLockFailedLine);
    return false;
  }
  // Flushes while the lock is still held and unlocks whether or not the write worked. Success
  // needs both the write and the flush; if both failed, the line reports the flush.
  bool finish(bool written) {
    const bool durable = tables_.flush();
    tables_.unlock();
    if (!written || !durable) rt_.console().write_line("Saving a delivery position in " + path_ + " failed: " +
                                                       (durable ? std::string("value too wide") : tables_.last_failure()));
    return written && durable;
  }

  // The order of these members matters: saved_ is initialised from tables_, so tables_ must be
  // declared before it.
  Runtime& rt_;
  TableLayer& tables_;
  WorkPosition saved_;
  std::string path_;
  bool opened_ = false;
};

}  // namespace

std::vector<std::string> encode_delivery_position(const DeliveryPosition& p) {
  std::vector<std::string> texts(dp::kFieldCount);
  texts[dp::kServerField] = p.server;
  texts[dp::kTableField] = p.table;
  texts[dp::kRecordField] = number_to_text(static_cast<double>(p.record));
  return texts;
}

// Accepts a record number of digits alone once blanks are trimmed: "  42" gives 42, while "-1",
// "4.0" and an empty field give no position.
std::optional<DeliveryPosition> decode_delivery_position(const std::vector<std::string>& fields) {
  if (fields.size() < dp::kFieldCount) return std::nullopt;
  DeliveryPosition p{std::string(trim(fields[dp::kServerField])), std::string(trim(fields[dp::kTableField])), 0};
  const std::string_view record = trim(fields[dp::kRecordField]);
  if (p.server.empty() || p.table.empty() || record.empty()) return std::nullopt;
  for (const char c : record)
    if (c < '0' || c > '9') return std::nullopt;
  // Limits the digits before the conversion, as std::stoll throws on a number too large for its
  // type.
  if (record.size() > dp::kRecordWidth) return std::nullopt;
  p.record = std::stoll(std::string(record));
  return p;
}

// Only reads: a missing table, one that cannot be opened and a server without an entry all give no
// value, and the table is not created.
std::optional<std::int64_t> load_delivery_position(Runtime& rt, std::string_view server, std::string_view table) {
  PositionTable positions(rt);
  if (!positions.exists() || !positions.open()) return std::nullopt;
  DeliveryPosition found;
  // Two numbers are in play: find returns the entry's place in QVPOS.DBF, while found.record is
  // the read position stored there.
  if (!positions.find(server, table, &found)) return std::nullopt;
  return found.record;
}

// Makes the table if needed, then updates the server's entry or adds one. This first search runs
// without a lock, which is why append repeats it under the file lock.
bool save_delivery_position(Runtime& rt, const DeliveryPosition& p) {
  PositionTable positions(rt);
  if (!positions.make() || !positions.open()) return false;
  if (const std::int64_t record = positions.find(p.server, p.table)) return positions.update(record, p);
  return positions.append(p);
}

}  // namespace qv
