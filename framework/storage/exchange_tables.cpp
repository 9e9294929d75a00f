#include "qv/exchange_tables.hpp"

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include "qv/exchange_table_fields.hpp"
#include "qv/os_file.hpp"
#include "qv/runtime.hpp"
#include "qv/table_layer.hpp"
#include "qv/text.hpp"
#include "table_file.hpp"
#include "qv/table_watch.hpp"

namespace qv {

namespace {

// Another process holds a lock only for the moment of its own append or mark, and one that dies
// releases it, so a refused lock is waited for, in turn, up to a generous limit before the
// protocol gives up: QV_LOCK_WAIT seconds (default 60, at most an hour). Generous, because on a
// busy machine one durable flush can stall for seconds while the file system writes out what
// other programs wrote.
constexpr std::string_view kLockWaitVariable = "QV_LOCK_WAIT";
constexpr double kDefaultLockWaitSeconds = 60;
constexpr double kLongestLockWaitSeconds = 3600;

struct LockWait {
  std::chrono::milliseconds limit = from_environment();

  static std::chrono::milliseconds from_environment() {
    double seconds = kDefaultLockWaitSeconds;
    if (const char* given = std::getenv(std::string(kLockWaitVariable).c_str())) {
      char* end = nullptr;
      const double parsed = std::strtod(given, &end);
      if (end != given && *end == '\0' && parsed >= 0 && parsed <= kLongestLockWaitSeconds) seconds = parsed;
    }
    return std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000));
  }
};

// How long the end of the program waits for the locks of the marks still pending.
constexpr auto kSettlePatience = std::chrono::milliseconds(2000);
constexpr auto kSettleInterval = std::chrono::milliseconds(1);

// Deletion marks a reader could not set at once, because a writer held the table for its append.
// Readers keep their place in memory, so a mark set late delays nothing and nothing is read twice.
class PendingMarks {
 public:
  ~PendingMarks() { settle(kSettlePatience); }

  void add(const std::string& path, std::uint32_t record) { marks_[path].insert(record); }
  void forget(const std::string& path) { marks_.erase(path); }

  // Sets the current table's marks, oldest first, until a lock is refused: a refusal mostly means
  // a writer holds the file lock, which refuses every other mark too.
  void retry(TableLayer& tables) {
    const auto found = marks_.find(tables.current_path());
    if (found == marks_.end()) return;
    std::set<std::uint32_t>& records = found->second;
    for (auto r = records.begin(); r != records.end(); r = records.erase(r)) {
      if (!tables.go_to(*r)) continue;  // cut off by another program: nothing left to mark
      if (!tables.record_lock()) break;
      tables.mark_deleted();
      tables.unlock();
    }
    if (records.empty()) marks_.erase(found);
  }

  // Opens each table anew and sets its marks, waiting up to `patience` in all.
  void settle(std::chrono::milliseconds patience) {
    const auto give_up = std::chrono::steady_clock::now() + patience;
    for (auto& [path, records] : marks_) {
      const TableFile::Opened opened = TableFile::open_shared(path);
      if (!opened.table) continue;
      TableFile& t = *opened.table;
      for (const std::uint32_t r : records) {
        while (!t.locks().lock_record(r) && std::chrono::steady_clock::now() < give_up)
          std::this_thread::sleep_for(kSettleInterval);
        if (t.locks().holds_record(r) && t.go_to(r)) t.mark_deleted();
        t.locks().release_all();
      }
    }
    marks_.clear();
  }

 private:
  std::map<std::string, std::set<std::uint32_t>> marks_;
};

// The message table as seen between steps.
struct MessageTableWatch {
  std::unique_ptr<TableWatch> watch;

  TableWatch& of(Runtime& rt) {
    const std::string path = storage_file_path(rt, exchange_tables::kMessageFile);
    if (!watch || watch->path() != path) watch = std::make_unique<TableWatch>(path);
    return *watch;
  }
};

void lock_failed(Runtime& rt) { rt.console().write_line(kLockFailedLine); }

// How often one append follows a table replaced under it before it writes where it stands.
constexpr int kMostReopens = 8;

// A send whose table is gone from the folder fails as a refused append does: a console line, the
// recoverable append error, false. The work area is left empty; closing it is a no-op.
bool table_missing(Runtime& rt, const std::string& path) {
  rt.set_sysmem(slot::kExchangeOpen, false);
  rt.set_sysmem(slot::kExchangeAlias, "");
  rt.console().write_line("Append to " + TableFile::alias_of(path) + " failed: the table is missing from the folder");
  rt.service<TableLayer>().raise_append_error(rt, "Append failed (table missing)", path);
  return false;
}

// The first field whose value is wider than the field, or nullptr.
const std::pair<std::string_view, std::string>* too_wide(TableLayer& tables, const FieldValues& fields) {
  for (const auto& field : fields)
    if (field.second.size() > tables.field_width(field.first)) return &field;
  return nullptr;
}

}  // namespace

std::string storage_file_path(Runtime& rt, std::string_view file_name) {
  // The folder and the file name are joined with the platform's separator.
  return rt.sysmem(slot::kStoragePath).text() + "/" + std::string(file_name);
}

std::chrono::milliseconds lock_wait_limit(Runtime& rt) { return rt.service<LockWait>().limit; }

bool shared_storage(Runtime& rt) { return rt.sysmem(slot::kStorageLevel).integer() == storage_level::kShared; }

void open_exchange_table(Runtime& rt, std::string_view file_name) {
  TableLayer& tables = rt.service<TableLayer>();
  if (!rt.sysmem(slot::kExchangeOpen).logical()) {
    rt.set_sysmem(slot::kExchangeOpen, true);
    tables.select_free_area();
    tables.open_shared(rt, storage_file_path(rt, file_name));
    rt.set_sysmem(slot::kExchangeAlias, tables.current_alias());
  } else {
    tables.select_area(rt, rt.sysmem(slot::kExchangeAlias).text());
  }
}

bool open_exchange_table_if_present(Runtime& rt, std::string_view file_name) {
  TableLayer& tables = rt.service<TableLayer>();
  if (rt.sysmem(slot::kExchangeOpen).logical()) {
    tables.select_area(rt, rt.sysmem(slot::kExchangeAlias).text());
    return true;
  }
  tables.select_free_area();
  if (!tables.open_shared_if_present(rt, storage_file_path(rt, file_name))) return false;
  rt.set_sysmem(slot::kExchangeOpen, true);
  rt.set_sysmem(slot::kExchangeAlias, tables.current_alias());
  return true;
}

bool exchange_table_missing(Runtime& rt, std::string_view file_name) {
  return table_missing(rt, storage_file_path(rt, file_name));
}

std::optional<TableFileIdentity> exchange_table_identity(Runtime& rt, std::string_view file_name) {
  const os::FileIdentity id = os::identity_at(storage_file_path(rt, file_name));
  if (id == os::FileIdentity{}) return std::nullopt;
  return TableFileIdentity{id.volume, id.file};
}

void forget_pending_marks(Runtime& rt, std::string_view file_name) {
  rt.service<PendingMarks>().forget(storage_file_path(rt, file_name));
}

void close_exchange_table(Runtime& rt) {
  if (!rt.sysmem(slot::kExchangeOpen).logical()) return;
  TableLayer& tables = rt.service<TableLayer>();
  const std::string alias = rt.sysmem(slot::kExchangeAlias).text();
  rt.set_sysmem(slot::kExchangeOpen, false);
  rt.set_sysmem(slot::kExchangeAlias, "");
  // A table that never opened (its open was refused) leaves nothing to close.
  if (alias.empty()) return;
  tables.select_area(rt, alias);
  rt.service<PendingMarks>().retry(tables);
  tables.close();
}

bool append_exchange_record(Runtime& rt, const FieldValues& fields) {
  TableLayer& tables = rt.service<TableLayer>();
  // An earlier append of this send found the table gone and said so.
  if (tables.current_alias().empty()) return false;
  if (const auto* field = too_wide(tables, fields)) {
    rt.console().write_line("Value too long for field " + std::string(field->first) + " of " +
                            tables.current_alias() + ": nothing appended");
    return false;
  }
  for (int reopened = 0;; ++reopened) {
    if (!tables.file_lock_patiently(lock_wait_limit(rt))) {
      lock_failed(rt);
      tables.raise_append_error(rt, "File lock failed");
      return false;
    }
    // A table replaced while this process had it open (a rotation, a restore) gets the append,
    // not the file moved aside, which no reader reads any more. Under the lock, because the
    // rotation swaps the files under it.
    if (reopened == kMostReopens || !tables.current_replaced_at_path()) break;
    tables.unlock();
    const std::string path = tables.current_path();
    if (!tables.open_shared_if_present(rt, path)) return table_missing(rt, path);
  }
  if (!tables.append_blank(rt)) {
    tables.unlock();
    lock_failed(rt);
    return false;
  }
  for (const auto& [name, text] : fields) tables.write_field(rt, name, text);
  // The new record is durable or undone here; the other tables are flushed as every append does.
  const bool appended = tables.flush();
  tables.flush_all();
  tables.unlock();
  if (!appended) {
    const std::string why = tables.last_failure();
    rt.console().write_line("Append to " + tables.current_alias() + " failed: " + why);
    tables.raise_append_error(rt, "Append failed (" + why + ")");
  }
  return appended;
}

bool write_locked_field(Runtime& rt, std::string_view field, const std::string& text) {
  TableLayer& tables = rt.service<TableLayer>();
  if (!tables.record_lock_patiently(lock_wait_limit(rt))) {
    lock_failed(rt);
    return false;
  }
  const bool written = tables.write_field(rt, field, text);
  tables.flush_all();
  return written;
}

bool mark_exchange_record_deleted(Runtime& rt) {
  TableLayer& tables = rt.service<TableLayer>();
  const std::int64_t record = tables.record_number();
  if (record == 0) return false;
  if (tables.record_lock()) {
    tables.mark_deleted();
  } else {
    rt.service<PendingMarks>().add(tables.current_path(), static_cast<std::uint32_t>(record));
  }
  tables.unlock();
  return true;
}

void settle_pending_marks(Runtime& rt) { rt.service<PendingMarks>().settle(kSettlePatience); }

bool message_table_may_have_more(Runtime& rt, std::int64_t known) {
  return rt.service<MessageTableWatch>().of(rt).may_have_more(known);
}

void wait_for_message_table(Runtime& rt, std::chrono::milliseconds timeout) {
  rt.service<MessageTableWatch>().of(rt).wait_for_change(timeout);
}

}  // namespace qv
