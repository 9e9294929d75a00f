// Files on Windows: CreateFileA with every sharing mode, positioned ReadFile/WriteFile,
// FlushFileBuffers.
#include <windows.h>

#include <limits>

#include "qv/os_error_text.hpp"
#include "qv/os_file.hpp"

namespace qv::os {

namespace {
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr std::size_t kLargestTransfer = std::numeric_limits<DWORD>::max();

HANDLE handle_of(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

// Splits the position into two 32-bit halves: 0x100000005 gives Offset 5 and OffsetHigh 1.
OVERLAPPED at_offset(std::uint64_t offset) {
  OVERLAPPED where{};
  where.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  where.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return where;
}

// One call moves at most 4294967295 bytes. A plain cast would turn a remainder of 0x100000000 into
// 0, which the transfer loops take for failure.
DWORD chunk(std::size_t left) { return static_cast<DWORD>(left < kLargestTransfer ? left : kLargestTransfer); }
}  // namespace

FileOpen open_read_write(const std::string& path) {
  // Handles are not inherited unless asked for, so child processes never keep a table's locks.
  HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  // The codes are already in the Windows numbering, so 2 and 5 match kFileNotFound and
  // kAccessDenied without translation.
  if (h == INVALID_HANDLE_VALUE) return {kNoFile, static_cast<int>(::GetLastError())};
  return {reinterpret_cast<FileHandle>(h), 0};
}

bool create_new_file(const std::string& path, std::string_view bytes, std::string& problem) {
  HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  // CREATE_NEW also fails when the path exists, so this early return leaves an existing file
  // alone.
  if (h == INVALID_HANDLE_VALUE) {
    problem = last_error_text();
    return false;
  }
  const FileHandle file = reinterpret_cast<FileHandle>(h);
  const bool ok = write_at(file, 0, bytes) && sync_data(file);
  // Fetched before the close and the delete, either of which may replace the thread's last error.
  if (!ok) problem = last_error_text();
  // Closed before the delete, because Windows may keep a deleted file's name in use until its last
  // handle closes.
  close_file(file);
  // The file is ours (it did not exist a moment ago): a half-written one must not stay behind.
  if (!ok) ::DeleteFileA(path.c_str());
  return ok;
}

void close_file(FileHandle file) { ::CloseHandle(handle_of(file)); }

// The type test rules out pipes and consoles; the attribute test rules out directories.
bool is_regular_file(FileHandle file) {
  BY_HANDLE_FILE_INFORMATION info{};
  return ::GetFileType(handle_of(file)) == FILE_TYPE_DISK &&
         ::GetFileInformationByHandle(handle_of(file), &info) &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

FileIdentity identity_of(FileHandle file) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle_of(file), &info)) return {};
  // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
  // Halves 1 and 2 give 0x100000002.
  return {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

FileIdentity identity_at(const std::string& path) {
  // Attributes only: this open neither conflicts with any sharing mode nor touches the data.
  HANDLE named = ::CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (named == INVALID_HANDLE_VALUE) return {};
  const FileIdentity id = identity_of(reinterpret_cast<FileHandle>(named));
  ::CloseHandle(named);
  return id;
}

// An empty file and a failed query both give 0, so callers cannot tell them apart by the result.
std::uint64_t file_size(FileHandle file) {
  LARGE_INTEGER size{};
  return ::GetFileSizeEx(handle_of(file), &size) && size.QuadPart > 0 ? static_cast<std::uint64_t>(size.QuadPart) : 0;
}

// Loops because one call may deliver less than asked. Zero bytes means the file ended: the result
// is false, though `into` may already be partly filled.
bool read_at(FileHandle file, std::uint64_t offset, char* into, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    OVERLAPPED where = at_offset(offset + done);
    DWORD n = 0;
    if (!::ReadFile(handle_of(file), into + done, chunk(size - done), &n, &where) || n == 0) return false;
    done += n;
  }
  return true;
}

bool write_at(FileHandle file, std::uint64_t offset, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    OVERLAPPED where = at_offset(offset + done);
    DWORD n = 0;
    // A write that moves nothing counts as failure, otherwise the loop would never end. Earlier
    // chunks stay written when this returns false.
    if (!::WriteFile(handle_of(file), bytes.data() + done, chunk(bytes.size() - done), &n, &where) || n == 0)
      return false;
    done += n;
  }
  return true;
}

bool sync_data(FileHandle file) { return ::FlushFileBuffers(handle_of(file)) != 0; }

bool truncate_file(FileHandle file, std::uint64_t size) {
  LARGE_INTEGER to{};
  to.QuadPart = static_cast<LONGLONG>(size);
  // SetEndOfFile cuts at the file pointer, so the pointer must be moved first. read_at and
  // write_at pass their own offsets and do not depend on where it is left.
  return ::SetFilePointerEx(handle_of(file), to, nullptr, FILE_BEGIN) != 0 && ::SetEndOfFile(handle_of(file)) != 0;
}

}  // namespace qv::os
