/*
 * Tells a waiter whether a table file may hold more records than it knows of, and lets it sleep
 * until something changes. may_have_more compares the header's count and the file size with the
 * known count, and answers true when the file cannot be opened or read. wait_for_change sleeps on
 * a notification for the table's folder. The handles behind both are opened on first use and kept
 * in Os until the watch is destroyed.
 */
#include "qv/table_watch.hpp"

#include <windows.h>

#include <array>
#include <span>

#include "qv/dbf_format.hpp"
#include "qv/os_locks.hpp"
#include "qv/table_locks.hpp"

namespace qv {

namespace {

// The record count and header length come before the record length in a DBF header, so one read up
// to its end covers all three.
constexpr std::size_t kHeaderFieldsEnd = dbf::kRecordLengthOffset + sizeof(std::uint16_t);

// Change notifications work on folders, not single files. "data/x.dbf" gives "data" and a bare
// "x.dbf" gives ".".
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

struct TableWatch::Os {
  HANDLE file = INVALID_HANDLE_VALUE;      // read only, shared with every other open, no locks
  HANDLE change = INVALID_HANDLE_VALUE;    // change notification on the table's folder

  ~Os() {
    if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
    if (change != INVALID_HANDLE_VALUE) ::FindCloseChangeNotification(change);
  }

  bool open(const std::string& path) {
    if (file != INVALID_HANDLE_VALUE) return true;
    // Without all three share modes, this handle would make other opens fail when they ask to
    // write or delete.
    file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file != INVALID_HANDLE_VALUE;
  }
};

TableWatch::TableWatch(std::string path) : path_(std::move(path)), os_(std::make_unique<Os>()) {}
TableWatch::~TableWatch() = default;

bool TableWatch::may_have_more(std::int64_t known) {
  if (!os_->open(path_)) return true;
  std::array<char, kHeaderFieldsEnd> h{};
  // The zeroed offset makes each read start at byte 0, although the kept handle's position moves
  // with every read.
  OVERLAPPED at{};
  DWORD got = 0;
  LARGE_INTEGER size{};
  if (!::ReadFile(os_->file, h.data(), static_cast<DWORD>(h.size()), &got, &at) || got != h.size() ||
      !::GetFileSizeEx(os_->file, &size))
    return true;
  const std::span<const char> header(h);
  const std::uint32_t count = dbf::read_u32(header, dbf::kRecordCountOffset);
  if (count > known) return true;
  // The product is taken in 64 bits: 100000000 records of 50 bytes pass the 32-bit limit.
  const std::uint64_t end =
      dbf::read_u16(header, dbf::kHeaderLengthOffset) + std::uint64_t{count} * dbf::read_u16(header, dbf::kRecordLengthOffset);
  // Bytes past the counted records are an append in progress while an appender holds the append
  // byte (its count follows, and wakes the waiter), or a whole record a dead appender left.
  if (os::locked_elsewhere(reinterpret_cast<os::FileHandle>(os_->file), kAppendByte, 1)) return false;
  // One extra byte is allowed for the end-of-file mark. With a header of 97 and 3 records of 50,
  // end is 247: a size of 248 is not more, 249 is.
  return static_cast<std::uint64_t>(size.QuadPart) > end + 1;
}

void TableWatch::wait_for_change(std::chrono::milliseconds timeout) {
  // The watch covers every file in the folder, so a wake does not prove that this table changed.
  if (os_->change == INVALID_HANDLE_VALUE)
    os_->change = ::FindFirstChangeNotificationA(folder_of(path_).c_str(), FALSE,
                                                 FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE);
  if (os_->change == INVALID_HANDLE_VALUE) {
    ::Sleep(static_cast<DWORD>(timeout.count()));
    return;
  }
  // The notification must be re-armed after it fires, or later waits would return at once.
  if (::WaitForSingleObject(os_->change, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0)
    ::FindNextChangeNotification(os_->change);
}

}  // namespace qv
