#include "table_file.hpp"

#include <algorithm>
#include <limits>
#include <ctime>
#include <vector>

#include "qv/os_error_text.hpp"
#include "qv/os_file.hpp"
#include "qv/text.hpp"

namespace qv {

namespace {

constexpr int kTmYearBase = 1900;

struct Today {
  int year, month, day;
};

Today today() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return {t.tm_year + kTmYearBase, t.tm_mon + 1, t.tm_mday};
}

using os::file_size;
using os::read_at;

// What a disk writes whole, at the least.
constexpr std::uint64_t kSectorSize = 512;

std::uint64_t sectors_spanned(std::uint64_t at, std::uint64_t length) {
  return (at + length - 1) / kSectorSize - at / kSectorSize + 1;
}

}  // namespace

std::string native_path(std::string_view path) {
  std::string p(path);
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}

std::string TableFile::alias_of(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return upper(name);
}

TableFile::Opened TableFile::open_shared(const std::string& path) {
  Opened result;
  const std::string native = native_path(path);
  const os::FileOpen opened = os::open_read_write(native);
  const os::FileHandle fd = opened.handle;
  if (fd == os::kNoFile) {
    result.os_code = opened.os_code;
    result.problem = "cannot open the file";
    return result;
  }
  auto fail = [&](std::string problem, int os_code) {
    os::close_file(fd);
    result.problem = std::move(problem);
    result.os_code = os_code;
    return std::move(result);
  };
  if (!os::is_regular_file(fd)) return fail("not a regular file", 0);

  TableLocks marker(fd);
  if (!marker.open_shared()) {
    result.held_elsewhere = true;
    return fail("held exclusively by another process", 0);
  }
  const std::uint64_t size = file_size(fd);
  std::vector<char> first(dbf::kHeaderSize);
  if (size < dbf::kHeaderSize || !read_at(fd, 0, first.data(), first.size()))
    return fail("shorter than a table header", 0);
  const std::size_t header_length = dbf::header_length_of(first);
  if (header_length < dbf::kHeaderSize || header_length > size) return fail("header length beyond the file", 0);
  std::vector<char> bytes(header_length);
  if (!read_at(fd, 0, bytes.data(), bytes.size())) return fail("cannot read the header", 0);
  // The size is read again after the header: another process may have appended in between, and a
  // file only grows, so this size holds at least the records the header counts.
  dbf::ParsedHeader parsed = dbf::parse_header(bytes, file_size(fd));
  if (!parsed.header) return fail(parsed.problem, 0);

  result.table.reset(new TableFile(fd, path, alias_of(path), std::move(*parsed.header)));
  if (result.table->record_count() > 0) result.table->current_ = 1;
  return result;
}

TableFile::TableFile(os::FileHandle fd, std::string path, std::string alias, dbf::Header header)
    : fd_(fd),
      path_(std::move(path)),
      alias_(std::move(alias)),
      header_(std::move(header)),
      locks_(fd),
      identity_(os::identity_of(fd)) {}

TableFile::~TableFile() {
  // Closing the only descriptor of this open file drops every lock it held.
  os::close_file(fd_);
}

std::uint32_t TableFile::records_in_file() {
  const std::uint32_t claimed = header_count();
  const std::uint64_t size = file_size(fd_);
  // Never trust a count past what the file holds: another program may have cut it.
  const std::uint32_t in_header = dbf::records_present(header_, size, claimed);
  std::uint32_t n = in_header;
  while (n < std::numeric_limits<std::uint32_t>::max() && orphan_at(n + 1, size)) ++n;
  if (n > in_header) count_orphans(n);
  counted_ = std::max(counted_, n);
  return n;
}

// Records an appender left uncounted when it died are counted in the header too, or readers that
// go by the header alone would never see them. Under the append byte, so no appender is at work;
// while it is refused, the appender holding it writes the count itself, and a commit of this
// open counts them with its own record.
void TableFile::count_orphans(std::uint32_t records) {
  if (locks_.file_locked() || locks_.holds_append() || !locks_.lock_append()) return;
  const bool still_short = dbf::records_present(header_, file_size(fd_), records) == records && header_count() < records;
  if (still_short) write_count(records);
  locks_.unlock_append();
}

std::uint32_t TableFile::header_count() {
  char count[sizeof(std::uint32_t)];
  if (!read_at(fd_, dbf::kRecordCountOffset, count, sizeof count)) return 0;
  return dbf::read_u32(std::span<const char>(count), 0);
}

bool TableFile::orphan_at(std::uint32_t record, std::uint64_t size) {
  const std::uint64_t at = dbf::record_offset(header_, record);
  if (at + header_.record_length > size) return false;
  char first = dbf::kEndOfFile;
  if (!read_at(fd_, at, &first, 1) || (first != dbf::kLiveMark && first != dbf::kDeletedMark)) return false;
  // While an appender is at work the record is not counted yet, though whole: it counts once
  // durable. An appender that died before counting it left no lock behind.
  return !locks_.append_held_elsewhere();
}

std::uint32_t TableFile::record_count() { return appended_ ? appended_number_ : records_in_file(); }

bool TableFile::go_to(std::uint32_t record) {
  commit();
  // A record already seen needs no new look at the count.
  current_ = record >= 1 && (record <= counted_ || record <= records_in_file()) ? record : 0;
  return current_ != 0;
}

std::string TableFile::current_record() {
  if (appended_ && current_ == appended_number_) return *appended_;
  std::string record(header_.record_length, ' ');
  if (current_ == 0 || !read_at(fd_, dbf::record_offset(header_, current_), record.data(), record.size()))
    return std::string(header_.record_length, ' ');
  return record;
}

std::string TableFile::read(const dbf::Field& f) {
  const std::string record = current_record();
  return std::string(dbf::field_text(f, record));
}

std::vector<std::string> TableFile::read(std::span<const dbf::Field* const> fields) {
  const std::string record = current_record();
  std::vector<std::string> texts;
  texts.reserve(fields.size());
  for (const dbf::Field* f : fields) texts.emplace_back(dbf::field_text(*f, record));
  return texts;
}

bool TableFile::write_at(std::uint64_t offset, std::string_view bytes) {
  if (!os::write_at(fd_, offset, bytes)) return false;
  dirty_ = true;
  return true;
}

bool TableFile::write(const dbf::Field& f, std::string_view text) {
  if (current_ == 0 || text.size() > f.width) return false;
  std::string padded(text);
  padded.resize(f.width, ' ');
  if (appended_ && current_ == appended_number_) {
    appended_->replace(f.offset, f.width, padded);
    return true;
  }
  return write_at(dbf::record_offset(header_, current_) + f.offset, padded);
}

bool TableFile::deleted() { return dbf::is_deleted(current_record()); }

bool TableFile::mark_deleted() {
  if (current_ == 0) return false;
  if (appended_ && current_ == appended_number_) {
    (*appended_)[0] = dbf::kDeletedMark;
    return true;
  }
  // A deletion mark only says a message was consumed; readers keep their place in memory, so the
  // mark need not be forced to disk: it goes with the next sync or the system's own writeback.
  const bool was_dirty = dirty_;
  const bool written = write_at(dbf::record_offset(header_, current_), std::string_view(&dbf::kDeletedMark, 1));
  dirty_ = was_dirty;
  return written;
}

bool TableFile::append_blank() {
  if (!commit()) return false;
  appended_number_ = records_in_file() + 1;
  appended_ = std::string(header_.record_length, ' ');
  (*appended_)[0] = dbf::kLiveMark;
  current_ = appended_number_;
  return true;
}

// The commit order (the lock map in table_locks.hpp states the guarantee):
//   1. the record and a new end-of-file byte after it, in one write over the old end-of-file
//      byte (a record longer than two disk sectors: with the old end-of-file byte kept, synced,
//      then its first byte);
//   2. one durable flush;
//   3. the header's count and date, not flushed: a count lost to a crash is rebuilt, since openers
//      and appenders count a whole record beyond the counted ones that no appender is writing,
//      and write that count into the header.
// Our readers never look past the count while the append byte is held, so they never meet a
// record being written. A failure before the flush cuts the file back; a failed flush undoes the
// record, so a record is never counted without being durable.
bool TableFile::commit() {
  if (!appended_) return true;
  const std::uint32_t number = appended_number_;
  std::string bytes = std::move(*appended_);
  appended_.reset();
  const std::uint64_t at = dbf::record_offset(header_, number);
  bytes += dbf::kEndOfFile;
  // A process killed at any moment leaves a record written in one write whole or not there (a
  // short write on a full disk ends the file before the record's end, and nobody counts it).
  // A power loss may land a write's sectors in part: a record within two sectors then shows only
  // when both landed (its first byte lies in one, the file's new end in the other), but a longer
  // one could lose a middle sector, so its body is made durable before its first byte is written.
  bool ok = false;
  if (sectors_spanned(at, bytes.size()) <= 2) {
    ok = write_at(at, bytes) && os::sync_data(fd_);
  } else {
    const char first = bytes.front();
    bytes.front() = dbf::kEndOfFile;  // what already stands there
    ok = write_at(at, bytes) && os::sync_data(fd_) && write_at(at, std::string_view(&first, 1)) &&
         os::sync_data(fd_);
  }
  if (!ok) {
    last_failure_ = os::last_error_text();
    undo_append(at);
  } else {
    dirty_ = false;
    ok = write_count(number);
  }
  locks_.unlock_append();
  return ok;
}

void TableFile::undo_append(std::uint64_t at) {
  const bool was_dirty = dirty_;
  write_at(at, std::string_view(&dbf::kEndOfFile, 1));
  // Should the cut fail, the bytes past the end-of-file byte stay: not a whole record, nobody
  // counts them, and the next append writes over them.
  os::truncate_file(fd_, at + 1);
  dirty_ = was_dirty;
}

bool TableFile::write_count(std::uint32_t count) {
  std::vector<char> head(dbf::kHeaderSize);
  if (!read_at(fd_, 0, head.data(), head.size())) return false;
  const Today t = today();
  dbf::stamp(head, count, t.year, t.month, t.day);
  // Only the date and the count change; the rest of the header is left as it is.
  constexpr std::size_t kFirst = dbf::kDateOffset;
  constexpr std::size_t kEnd = dbf::kRecordCountOffset + sizeof(std::uint32_t);
  const bool was_dirty = dirty_;
  const bool ok = write_at(kFirst, std::string_view(head.data() + kFirst, kEnd - kFirst));
  dirty_ = was_dirty;
  return ok;
}

bool TableFile::park() {
  const bool flushed = flush();
  locks_.release_all();
  locks_.close_shared();
  current_ = 0;
  return flushed;
}

bool TableFile::replaced_at_path() const { return os::identity_at(native_path(path_)) != identity_; }

bool TableFile::resume(const std::string& path) {
  if (path != path_ || identity_ == os::FileIdentity{} || os::identity_at(native_path(path)) != identity_)
    return false;
  if (!locks_.open_shared()) return false;
  // The layout is what was parsed before unless the file was rewritten in place.
  char first[dbf::kHeaderSize];
  const bool same_layout = read_at(fd_, 0, first, sizeof first) &&
                           dbf::header_length_of(first) == header_.header_length &&
                           dbf::read_u16(std::span<const char>(first), dbf::kRecordLengthOffset) == header_.record_length;
  if (!same_layout) {
    locks_.close_shared();
    return false;
  }
  current_ = counted_ > 0 || record_count() > 0 ? 1 : 0;
  return true;
}

bool TableFile::reopen_replaced() {
  if (!locks_.open_shared()) return false;
  current_ = counted_ > 0 || record_count() > 0 ? 1 : 0;
  return true;
}

bool TableFile::flush() {
  bool ok = commit();
  if (dirty_) {
    if (!os::sync_data(fd_)) {
      last_failure_ = os::last_error_text();
      ok = false;
    }
    dirty_ = false;
  }
  return ok;
}

}  // namespace qv
