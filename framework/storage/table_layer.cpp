// The table layer service: work areas, opens with their errors, record access and locks.
#include "qv/table_layer.hpp"

#include <limits>
#include <thread>

#include "qv/error_record.hpp"
#include "qv/runtime.hpp"
#include "qv/os_file.hpp"
#include "table_file.hpp"
#include "table_work_areas.hpp"

namespace qv {

namespace {

// Shared by every error record built here through table_error_record, so each names the same
// subsystem.
constexpr const char* kSubsystem = "DBF";
constexpr int kOpenSubCode = 1001;
constexpr int kAppendLockSubCode = 1024;
constexpr int kNoAliasSubCode = 1002;

ErrorRecord table_error_record(int gen, int sub_code, std::string description, std::string file, std::string op) {
  ErrorRecord e;
  e.gen_code = gen;
  e.subsystem = kSubsystem;
  e.sub_code = sub_code;
  e.description = std::move(description);
  e.file_name = std::move(file);
  e.operation = std::move(op);
  return e;
}

// Numbers outside 1 to 4294967295 become 0. A plain cast would wrap instead: 4294967297 would come
// out as record 1.
std::uint32_t record_index(std::int64_t n) {
  if (n < 1 || n > std::numeric_limits<std::uint32_t>::max()) return 0;
  return static_cast<std::uint32_t>(n);
}

}  // namespace

TableLayer::TableLayer() : areas_(std::make_unique<WorkAreas>()) {}

TableLayer::~TableLayer() { close_all(); }

// Only moves the selection. The area stays free until a table is placed in it, so two calls in a
// row land on the same area.
void TableLayer::select_free_area() { areas_->select(areas_->lowest_free()); }

void TableLayer::select_area(Runtime& rt, std::string_view alias) {
  const std::size_t area = areas_->area_of(alias);
  // Areas count from 1, so 0 means no match. The code relies on rt.fail not returning: select
  // would turn 0 into area 1.
  if (area == 0)
    rt.fail(table_error_record(table_error::kNoAlias, kNoAliasSubCode, "Alias does not exist", "", std::string(alias)));
  areas_->select(area);
}

std::size_t TableLayer::current_area() const { return areas_->current(); }

std::string TableLayer::current_alias() const {
  const TableFile* t = areas_->table();
  return t ? t->alias() : std::string();
}

std::string TableLayer::current_path() const {
  const TableFile* t = areas_->table();
  return t ? t->path() : std::string();
}

bool TableLayer::open_shared(Runtime& rt, const std::string& path) { return open(rt, path, true); }

bool TableLayer::open_shared_if_present(Runtime& rt, const std::string& path) { return open(rt, path, false); }

// Without an open table the pair is {0, 0}, so two empty areas compare equal.
std::pair<std::uint64_t, std::uint64_t> TableLayer::current_file_identity() const {
  const TableFile* t = areas_->table();
  if (!t) return {0, 0};
  return {t->identity().volume, t->identity().file};
}

bool TableLayer::current_replaced_at_path() const {
  const TableFile* t = areas_->table();
  return t && t->replaced_at_path();
}

bool TableLayer::open_replaced(const std::string& path) {
  const auto found = replaced_.find(path);
  // The reopen is tried before close, so a failure leaves the current area's table in place and
  // the entry in replaced_. close touches only the areas and parked_, so the iterator still holds
  // when the entry is moved out and erased.
  if (found == replaced_.end() || !found->second->reopen_replaced()) return false;
  close();
  areas_->place(std::move(found->second));
  replaced_.erase(found);
  return true;
}

void TableLayer::forget_replaced(const std::string& path) { replaced_.erase(path); }

bool TableLayer::open(Runtime& rt, const std::string& path, bool missing_is_error) {
  // The area is emptied first, so place finds it free and a failed open leaves it without a table.
  // This close may also fill parked_, which the next step then tries to resume.
  close();
  if (parked_ && parked_->resume(path)) {
    areas_->place(std::move(parked_));
    return true;
  }
  // A parked table of this path that did not resume, and whose file has been replaced, is set
  // aside for open_replaced. It takes the place of an earlier entry for the same path. Otherwise
  // it stays parked.
  if (parked_ && parked_->path() == path && parked_->replaced_at_path()) replaced_[path] = std::move(parked_);
  TableFile::Opened opened = TableFile::open_shared(path);
  // A missing file is quiet only for open_shared_if_present; its other failures still reach the
  // error paths below.
  if (!opened.table && !missing_is_error && opened.os_code == os::kFileNotFound) return false;
  // A file held elsewhere is raised with can_default set, and when control comes back the open
  // returns false. The remaining failures go to rt.fail, which must not return, since the place
  // below would then put a null table in the area.
  if (opened.held_elsewhere) {
    ErrorRecord e = table_error_record(gen_code::kOpen, kOpenSubCode, "Open error", path, "OPEN SHARED");
    e.os_code = kSharingViolation;
    e.can_default = true;
    rt.raise(e);
    return false;
  }
  if (!opened.table) {
    ErrorRecord e = table_error_record(gen_code::kOpen, kOpenSubCode, "Open error (" + opened.problem + ")", path,
                                       "OPEN SHARED");
    e.os_code = opened.os_code;
    rt.fail(e);
  }
  areas_->place(std::move(opened.table));
  return true;
}

void TableLayer::close() {
  std::unique_ptr<TableFile> t = areas_->take();
  // Only one table is parked at a time: a newly parked one destroys the one before it. A table
  // that does not park is destroyed on return.
  if (t && t->park()) parked_ = std::move(t);
}

void TableLayer::close_all() {
  const std::size_t keep = areas_->current();
  // occupied returns a list of its own, so the loop is not disturbed when close shrinks the areas.
  // close works on the current area, hence the select before it and the return to the old
  // selection after the loop.
  for (std::size_t area : areas_->occupied()) {
    areas_->select(area);
    close();
  }
  areas_->select(keep);
  // Dropped after the loop, because each close in it may park a table.
  parked_.reset();
  replaced_.clear();
}

std::int64_t TableLayer::record_number() const {
  const TableFile* t = areas_->table();
  return t ? t->current() : 0;
}

std::int64_t TableLayer::record_count() {
  TableFile* t = areas_->table();
  return t ? t->record_count() : 0;
}

bool TableLayer::go_to(std::int64_t n) {
  TableFile* t = areas_->table();
  return t && t->go_to(record_index(n));
}

std::string TableLayer::read_field(Runtime& rt, std::string_view name) {
  TableFile* t = areas_->table();
  const dbf::Field* f = t ? dbf::find_field(t->header(), name) : nullptr;
  // f stays null without a table, so this one check covers both a missing table and an unknown
  // field.
  if (!f) rt.fail(undefined_variable(std::string(name)));
  return t->read(*f);
}

std::vector<std::string> TableLayer::read_fields(Runtime& rt, std::initializer_list<std::string_view> names) {
  TableFile* t = areas_->table();
  std::vector<const dbf::Field*> fields;
  // All names are resolved before anything is read, so an unknown one fails without a partial
  // result.
  for (const std::string_view name : names) {
    const dbf::Field* f = t ? dbf::find_field(t->header(), name) : nullptr;
    if (!f) rt.fail(undefined_variable(std::string(name)));
    fields.push_back(f);
  }
  return t->read(fields);
}

bool TableLayer::write_field(Runtime& rt, std::string_view name, std::string_view text) {
  TableFile* t = areas_->table();
  const dbf::Field* f = t ? dbf::find_field(t->header(), name) : nullptr;
  if (!f) rt.fail(undefined_variable(std::string(name)));
  return t->write(*f, text);
}

std::size_t TableLayer::field_width(std::string_view name) const {
  const TableFile* t = areas_->table();
  const dbf::Field* f = t ? dbf::find_field(t->header(), name) : nullptr;
  return f ? f->width : 0;
}

bool TableLayer::append_blank(Runtime& rt) {
  TableFile* t = areas_->table();
  if (!t) return false;
  // Earlier changes are committed before the append lock is asked for. Only a refused lock raises
  // an error; a failed commit or append just returns false, and a failed append gives the lock
  // back first.
  if (!t->commit()) return false;
  if (!t->locks().lock_append()) {
    raise_append_error(rt, "Append lock failed");
    return false;
  }
  if (!t->append_blank()) {
    t->locks().unlock_append();
    return false;
  }
  // Nobody else can hold this new record's lock: they would have needed the append lock.
  t->locks().lock_record(t->current());
  return true;
}

bool TableLayer::mark_deleted() {
  TableFile* t = areas_->table();
  return t && t->mark_deleted();
}

bool TableLayer::is_deleted() {
  TableFile* t = areas_->table();
  return t && t->deleted();
}

bool TableLayer::file_lock() {
  TableFile* t = areas_->table();
  // The order matters: when the commit fails, the lock is not tried.
  return t && t->commit() && t->locks().lock_file();
}

namespace {

// The pause between attempts, and so roughly how late a freed lock can be noticed.
constexpr auto kPollInterval = std::chrono::microseconds(200);

// Tries at once if nobody is queued, then joins the queue and polls until the attempt succeeds or
// patience runs out. With a patience of 0 it still makes one pass through the loop.
template <class Attempt>
bool lock_patiently(TableLocks& locks, std::chrono::milliseconds patience, Attempt attempt) {
  // An open that already holds some of the table's locks is mid-operation: waiters may be waiting
  // for just those, so it does not queue behind them.
  const bool mid_operation = locks.holds_any();
  if ((mid_operation || !locks.others_waiting()) && attempt()) return true;
  const auto start = std::chrono::steady_clock::now();
  bool got = false;
  for (auto now = start;; now = std::chrono::steady_clock::now()) {
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - start);
    // The whole milliseconds waited set the place in the queue. Passes at 3.2 and 3.4 ms both
    // count as 3 and keep their mark; the next millisecond moves it up.
    locks.wait_in_class(static_cast<std::uint64_t>(waited.count()));
    // Only the longest waiters try, so the lock goes to them first.
    if ((mid_operation || !locks.older_waiting()) && (got = attempt())) break;
    // Checked after the attempt, so the pass that uses up the patience still gets its try.
    if (waited >= patience) break;
    std::this_thread::sleep_for(kPollInterval);
  }
  // Success and timeout both come through here. A mark left behind would make other opens hold
  // back for a waiter that is gone.
  locks.leave_queue();
  return got;
}

}  // namespace

bool TableLayer::file_lock_patiently(std::chrono::milliseconds patience) {
  TableFile* t = areas_->table();
  // A failed commit ends the call before it queues. Locks already held are kept during the wait.
  if (!t || !t->commit()) return false;
  return lock_patiently(t->locks(), patience, [t] { return t->locks().lock_file(); });
}

bool TableLayer::record_lock_patiently(std::chrono::milliseconds patience) {
  TableFile* t = areas_->table();
  if (!t) return false;
  // The commit runs while the old locks are still held. They are then released before the wait, so
  // this open does not keep others from them while it queues.
  t->commit();
  t->locks().release_all();
  // With no current record the answer is false, but the commit and release have already happened.
  if (t->current() == 0) return false;
  return lock_patiently(t->locks(), patience, [t] { return t->locks().lock_record(t->current()); });
}

bool TableLayer::record_lock() {
  TableFile* t = areas_->table();
  if (!t) return false;
  t->commit();
  t->locks().release_all();
  // Record 0 is refused because its lock would fall on kLockBase itself, which is no record's
  // byte.
  return t->current() != 0 && t->locks().lock_record(t->current());
}

void TableLayer::unlock() {
  TableFile* t = areas_->table();
  if (!t) return;
  t->commit();
  t->locks().release_all();
}

void TableLayer::raise_append_error(Runtime& rt, std::string description) {
  raise_append_error(rt, std::move(description), current_path());
}

void TableLayer::raise_append_error(Runtime& rt, std::string description, std::string path) {
  ErrorRecord e = table_error_record(gen_code::kAppendLock, kAppendLockSubCode, std::move(description),
                                     std::move(path), "APPEND BLANK");
  e.can_default = true;
  rt.raise(e);
}

bool TableLayer::flush() {
  TableFile* t = areas_->table();
  return t && t->flush();
}

std::string TableLayer::last_failure() const {
  const TableFile* t = areas_->table();
  return t ? t->last_failure() : std::string();
}

bool TableLayer::flush_all() {
  bool ok = true;
  // flush stands left of && so that every table is flushed even after one has failed.
  for (TableFile* t : areas_->open_tables()) ok = t->flush() && ok;
  return ok;
}

WorkPosition TableLayer::work_position() const {
  const TableFile* t = areas_->table();
  if (!t) return {};
  return {t->alias(), t->current()};
}

void TableLayer::restore_work_position(const std::string& table, std::int64_t record) {
  const std::size_t area = areas_->area_of(table);
  // An alias that is no longer open leaves the selection alone. Otherwise the area stays selected
  // even if go_to fails.
  if (area == 0) return;
  areas_->select(area);
  go_to(record);
}

void install_table_layer(Runtime& rt) {
  StorageHooks& hooks = rt.seams().storage;
  // The hooks capture nothing and find the TableLayer through the runtime passed at each call.
  hooks.current_work_position = [](Runtime& r) { return r.service<TableLayer>().work_position(); };
  hooks.restore_work_position = [](Runtime& r, const WorkPosition& p) {
    r.service<TableLayer>().restore_work_position(p.table, p.record);
  };
  hooks.close_all_tables = close_all_tables;
}

void close_all_tables(Runtime& rt) { rt.service<TableLayer>().close_all(); }

}  // namespace qv
