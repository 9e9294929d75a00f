// rotate: moves the message table aside under a dated name and puts an empty one in its place,
// while the programs run. Only when no connection is live (every connect request marked): a
// connection's number is its request's record number in the table it began in. All of it happens
// under the table's file lock, so no append falls between the look and the swap; an appender that
// had the old file open finds, under the same lock, that the path names another file and appends
// there; readers finish the old file and go on with the new one. Durable positions of the table go
// back to 0 for the new one.
#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <thread>

#include "commands.hpp"
#include "message_fields.hpp"
#include "qv/delivery_positions.hpp"
#include "qv/exchange_table_fields.hpp"
#include "qv/os_error_text.hpp"
#include "qv/os_file.hpp"
#include "qv/os_replace_file.hpp"
#include "qv/table_locks.hpp"
#include "qv/text.hpp"
#include "table_reader.hpp"
#include "tool_status.hpp"

namespace qvtables {

namespace {

constexpr std::string_view kNewSuffix = ".rotating";
constexpr int kTmYearBase = 1900;
// An appender holds the lock for one append; a busy folder still frees it within moments.
constexpr auto kLockPatience = std::chrono::seconds(30);
constexpr auto kLockPoll = std::chrono::milliseconds(1);
constexpr int kMostSameSecondNames = 100;

// An open table with its locks, released and closed at the end of the command.
class LockedTable {
 public:
  explicit LockedTable(const std::string& path) : fd_(qv::os::open_read_write(path).handle), locks_(fd_) {}
  ~LockedTable() {
    if (fd_ == qv::os::kNoFile) return;
    locks_.release_all();
    qv::os::close_file(fd_);
  }
  LockedTable(const LockedTable&) = delete;
  LockedTable& operator=(const LockedTable&) = delete;
  bool opened() const { return fd_ != qv::os::kNoFile; }
  qv::os::FileHandle fd() const { return fd_; }
  // The shared-open marker, then the file lock, waited for.
  bool lock_file() {
    if (!locks_.open_shared()) return false;
    const auto give_up = std::chrono::steady_clock::now() + kLockPatience;
    while (!locks_.lock_file()) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      std::this_thread::sleep_for(kLockPoll);
    }
    return true;
  }

 private:
  qv::os::FileHandle fd_;
  qv::TableLocks locks_;
};

std::tm local_now() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return t;
}

// QV2-YYYYMMDD-HHMMSS.DBF beside the table, with -2, -3, ... when that is taken.
std::string dated_name(const std::filesystem::path& folder, const std::tm& t) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &t);
  const std::string stem = qv::upper(std::filesystem::path(qv::exchange_tables::kMessageFile).stem().string());
  for (int n = 1; n <= kMostSameSecondNames; ++n) {
    const std::string name = stem + "-" + stamp + (n == 1 ? "" : "-" + std::to_string(n)) + ".DBF";
    if (std::error_code ec; !std::filesystem::exists(folder / name, ec)) return (folder / name).string();
  }
  return {};
}

// Durable positions of the message table back to 0, in place under the positions table's lock.
std::string reset_positions(const std::filesystem::path& folder) {
  const std::string path = (folder / qv::delivery_positions::kFile).string();
  if (std::error_code ec; !std::filesystem::exists(path, ec)) return {};
  LockedTable positions(path);
  if (!positions.opened() || !positions.lock_file()) return "cannot lock " + path;
  std::string problem;
  std::optional<TableReader> table = TableReader::open(path, problem);
  if (!table) return problem;
  const qv::dbf::Field* recno = table->field("QV_RECNO");
  const qv::dbf::Field* name = table->field("QV_TABLE");
  if (!recno || !name) return path + " has no QV_RECNO or QV_TABLE";
  std::string zero = qv::number_to_text(0.0);
  zero.resize(recno->width, ' ');
  bool written = true;
  table->for_each([&](std::uint32_t n, std::span<const char> record) {
    if (qv::lookup_key(qv::dbf::field_text(*name, record)) != qv::lookup_key(qv::exchange_tables::kMessageFile)) return;
    written = qv::os::write_at(positions.fd(), qv::dbf::record_offset(table->header(), n) + recno->offset, zero) && written;
  });
  if (!written || !qv::os::sync_data(positions.fd())) return "cannot write " + path + ": " + qv::os::last_error_text();
  return {};
}

}  // namespace

int rotate_folder(const std::string& dir) {
  const std::filesystem::path folder(dir);
  const std::string path = (folder / qv::exchange_tables::kMessageFile).string();
  LockedTable old(path);
  if (!old.opened()) return failure("cannot open " + path + ": " + qv::os::last_error_text());
  if (!old.lock_file()) return failure("refused: " + path + " is held exclusively, or its lock stayed taken");

  std::string problem;
  std::optional<TableReader> table = TableReader::open(path, problem);
  if (!table) return failure(problem);
  const std::optional<MessageFields> fields = MessageFields::of(table->header());
  if (!fields) return failure(path + " is no message table");
  std::optional<std::uint32_t> live;
  std::string live_text;
  table->for_each([&](std::uint32_t n, std::span<const char> record) {
    if (live || qv::dbf::is_deleted(record) || fields->kind(record) != kConnectKind) return;
    live = n;
    live_text = std::string(fields->sender(record)) + " to " + std::string(fields->addressee(record));
  });
  if (live)
    return failure("refused: a connection is live in " + dir + " (connect request " + std::to_string(*live) + ", " +
                   live_text + ", is unmarked)");

  const std::tm now = local_now();
  const std::string aside = dated_name(folder, now);
  if (aside.empty()) return failure("no free dated name beside " + path);
  // The new, empty table: the old one's header and fields, no records.
  std::string empty(table->header().header_length, '\0');
  {
    std::ifstream in(path, std::ios::binary);
    in.read(empty.data(), static_cast<std::streamsize>(empty.size()));
  }
  qv::dbf::stamp(std::span<char>(empty), 0, now.tm_year + kTmYearBase, now.tm_mon + 1, now.tm_mday);
  empty += qv::dbf::kEndOfFile;
  const std::string fresh = path + std::string(kNewSuffix);
  std::error_code ec;
  std::filesystem::remove(fresh, ec);
  if (!qv::os::create_new_file(fresh, empty, problem)) return failure("cannot make " + fresh + ": " + problem);
  // The old table gets its second name first, so the path never lacks a table.
  std::filesystem::create_hard_link(path, aside, ec);
  if (ec) {
    std::filesystem::remove(fresh, ec);
    return failure("cannot name " + path + " " + aside + ": " + ec.message());
  }
  if (!qv::os::replace_file(fresh, path, problem)) {
    std::filesystem::remove(aside, ec);
    std::filesystem::remove(fresh, ec);
    return failure("cannot put the new table in place: " + problem);
  }
  const std::string positions_problem = reset_positions(folder);
  std::cout << "rotated " << path << " (" << table->record_count() << " records) to " << aside
            << "; an empty table is in its place\n";
  if (!positions_problem.empty()) return failure("durable positions not reset: " + positions_problem);
  return kDone;
}

}  // namespace qvtables
