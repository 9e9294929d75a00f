// pack: compaction of the message table while no program uses the folder. Every unmarked record
// stays, all in their order; marked ones go. The new table is written beside the old one, synced
// and renamed over it, so a crash leaves the old table or the new one, whole. Connection numbers
// are record numbers of connect requests: the kept messages of a live connection get its connect
// request's new number, and a message of a connection whose request went gets 0, so it can never
// reach another connection. Durable read positions (QVPOS.DBF) are rewritten to match, first: a
// crash in between leaves them behind the records they passed, never beyond.
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>

#include "commands.hpp"
#include "folder_hold.hpp"
#include "message_fields.hpp"
#include "qv/delivery_positions.hpp"
#include "qv/exchange_table_fields.hpp"
#include "qv/os_error_text.hpp"
#include "qv/os_file.hpp"
#include "qv/os_replace_file.hpp"
#include "qv/text.hpp"
#include "table_reader.hpp"
#include "tool_status.hpp"

namespace qvtables {

namespace {

constexpr std::string_view kNewSuffix = ".packing";
constexpr int kTmYearBase = 1900;
constexpr std::size_t kWriteBytes = 1024 * 1024;

// A file written from nothing, in pieces, then synced; removed again unless finished.
class NewFile {
 public:
  explicit NewFile(std::string path) : path_(std::move(path)) {
    std::error_code ec;
    std::filesystem::remove(path_, ec);  // what a pack that crashed left
    std::string problem;
    if (qv::os::create_new_file(path_, "", problem)) fd_ = qv::os::open_read_write(path_).handle;
    if (fd_ == qv::os::kNoFile) problem_ = "cannot make " + path_ + ": " + problem;
  }
  ~NewFile() {
    close();
    if (!finished_) {
      std::error_code ec;
      std::filesystem::remove(path_, ec);
    }
  }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  bool ok() const { return problem_.empty(); }
  const std::string& problem() const { return problem_; }
  const std::string& path() const { return path_; }
  void write(std::string_view bytes) {
    pending_ += bytes;
    if (pending_.size() >= kWriteBytes) put();
  }
  // Writes what is pending and syncs; false (with problem()) on failure.
  bool sync() {
    put();
    if (ok() && !qv::os::sync_data(fd_)) problem_ = "cannot sync " + path_ + ": " + qv::os::last_error_text();
    close();
    return ok();
  }
  void finished() { finished_ = true; }

 private:
  void put() {
    if (ok() && !pending_.empty() && !qv::os::write_at(fd_, written_, pending_))
      problem_ = "cannot write " + path_ + ": " + qv::os::last_error_text();
    written_ += pending_.size();
    pending_.clear();
  }
  void close() {
    if (fd_ != qv::os::kNoFile) qv::os::close_file(fd_);
    fd_ = qv::os::kNoFile;
  }
  std::string path_;
  qv::os::FileHandle fd_ = qv::os::kNoFile;
  std::string problem_;
  std::string pending_;
  std::uint64_t written_ = 0;
  bool finished_ = false;
};

// The header bytes of a table with a new count and today's date.
std::string header_bytes(const std::string& path, std::size_t header_length, std::uint32_t count) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(header_length, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  qv::dbf::stamp(std::span<char>(bytes), count, t.tm_year + kTmYearBase, t.tm_mon + 1, t.tm_mday);
  return bytes;
}

struct Kept {
  std::vector<bool> keep;  // per old record, from 1 (index 0 unused)
  std::uint32_t count = 0;
  // How many are kept up to an old record number.
  std::uint32_t kept_up_to(std::uint32_t old) const {
    std::uint32_t n = 0;
    for (std::uint32_t r = 1; r <= old && r < keep.size(); ++r) n += keep[r];
    return n;
  }
};

// Durable positions of the message table, rewritten for the kept records.
bool rewrite_positions(const std::string& path, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& moves,
                       std::string& problem) {
  std::string read_problem;
  std::optional<TableReader> table = TableReader::open(path, read_problem);
  if (!table) {
    problem = read_problem;
    return false;
  }
  const qv::dbf::Header& h = table->header();
  const qv::dbf::Field* recno = table->field("QV_RECNO");
  const qv::dbf::Field* name = table->field("QV_TABLE");
  if (!recno || !name) {
    problem = path + " has no QV_RECNO or QV_TABLE";
    return false;
  }
  NewFile out(path + std::string(kNewSuffix));
  out.write(header_bytes(path, h.header_length, table->record_count()));
  const bool whole = table->for_each([&](std::uint32_t, std::span<const char> record) {
    std::string r(record.begin(), record.end());
    if (qv::lookup_key(qv::dbf::field_text(*name, record)) == qv::lookup_key(qv::exchange_tables::kMessageFile)) {
      const auto old = static_cast<std::uint32_t>(std::strtoul(std::string(qv::dbf::field_text(*recno, record)).c_str(), nullptr, 10));
      const auto found = std::find_if(moves.begin(), moves.end(), [old](const auto& m) { return m.first == old; });
      std::string text = qv::number_to_text(found == moves.end() ? 0 : found->second);
      text.resize(recno->width, ' ');
      r.replace(recno->offset, recno->width, text);
    }
    out.write(r);
  });
  out.write(std::string(1, qv::dbf::kEndOfFile));
  if (!whole || !out.sync()) {
    problem = whole ? out.problem() : path + " could not be read whole";
    return false;
  }
  if (!qv::os::replace_file(out.path(), path, problem)) return false;
  out.finished();
  return true;
}

}  // namespace

int pack_folder(const std::string& dir) {
  namespace et = qv::exchange_tables;
  std::string problem;
  const std::unique_ptr<FolderHold> hold = FolderHold::take(dir, problem);
  if (!hold) return failure("refused: " + problem);
  const std::string path = (std::filesystem::path(dir) / et::kMessageFile).string();
  std::optional<TableReader> table = TableReader::open(path, problem);
  if (!table) return failure(problem);
  const std::optional<MessageFields> fields = MessageFields::of(table->header());
  const qv::dbf::Field* r4 = table->field("QV_R4");
  if (!fields || !r4) return failure(path + " is no message table");
  const qv::dbf::Header& h = table->header();

  // First the kept records and the new numbers of the connect requests that stay.
  Kept kept;
  kept.keep.assign(std::size_t{table->record_count()} + 1, false);
  std::map<std::uint32_t, std::uint32_t> connection;  // old connect request number -> new
  if (!table->for_each([&](std::uint32_t n, std::span<const char> record) {
        if (qv::dbf::is_deleted(record)) return;
        kept.keep[n] = true;
        ++kept.count;
        if (fields->kind(record) == kConnectKind) connection[n] = kept.count;
      }))
    return failure(path + " was cut while being read");
  const std::uint32_t removed = table->record_count() - kept.count;
  if (removed == 0) {
    std::cout << "nothing to pack in " << path << ": " << kept.count << " records, none marked\n";
    return kDone;
  }

  NewFile out(path + std::string(kNewSuffix));
  if (!out.ok()) return failure(out.problem());
  out.write(header_bytes(path, h.header_length, kept.count));
  const bool whole = table->for_each([&](std::uint32_t n, std::span<const char> record) {
    if (!kept.keep[n]) return;
    std::string r(record.begin(), record.end());
    if (fields->kind(record) != kConnectKind) {
      const auto old = static_cast<std::uint32_t>(std::strtoul(std::string(qv::dbf::field_text(*r4, record)).c_str(), nullptr, 10));
      const auto found = connection.find(old);
      std::string text = qv::number_to_text(found == connection.end() ? 0 : found->second);
      text.resize(r4->width, ' ');
      r.replace(r4->offset, r4->width, text);
    }
    out.write(r);
  });
  out.write(std::string(1, qv::dbf::kEndOfFile));
  if (!whole) return failure(path + " was cut while being read");
  if (!out.sync()) return failure(out.problem());

  const std::string positions = (std::filesystem::path(dir) / qv::delivery_positions::kFile).string();
  if (std::error_code ec; std::filesystem::exists(positions, ec)) {
    // A position counts the records up to it: the same records, kept ones only, in the new table.
    std::optional<TableReader> saved = TableReader::open(positions, problem);
    if (!saved) return failure(problem);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> moves;
    const qv::dbf::Field* recno = saved->field("QV_RECNO");
    if (recno)
      saved->for_each([&](std::uint32_t, std::span<const char> record) {
        const auto old = static_cast<std::uint32_t>(std::strtoul(std::string(qv::dbf::field_text(*recno, record)).c_str(), nullptr, 10));
        moves.emplace_back(old, kept.kept_up_to(old));
      });
    if (!rewrite_positions(positions, moves, problem)) return failure("durable positions not rewritten, nothing packed: " + problem);
  }
  if (!qv::os::replace_file(out.path(), path, problem)) return failure("cannot put the packed table in place: " + problem);
  out.finished();
  const std::uint64_t bytes = std::uint64_t{removed} * h.record_length;
  std::cout << "packed " << path << ": removed " << removed << " of " << table->record_count() << " records ("
            << bytes << " bytes), kept " << kept.count << "\n";
  return kDone;
}

}  // namespace qvtables
