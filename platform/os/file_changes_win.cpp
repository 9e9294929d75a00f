// Opening and changing files on Windows: CreateFileA with every sharing mode, positioned
// WriteFile, FlushFileBuffers, SetEndOfFile. A module of its own, as on POSIX systems.
#include "file_handles_win.hpp"
#include "qv/os_error_text.hpp"

namespace qv::os {

using win::at_offset;
using win::chunk;
using win::handle_of;
using win::kShareAll;

FileOpen open_read_write(const std::string& path) {
  // Handles are not inherited unless asked for, so child processes never keep a table's locks.
  HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {kNoFile, static_cast<int>(::GetLastError())};
  return {reinterpret_cast<FileHandle>(h), 0};
}

bool create_new_file(const std::string& path, std::string_view bytes, std::string& problem) {
  HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    problem = last_error_text();
    return false;
  }
  const FileHandle file = reinterpret_cast<FileHandle>(h);
  const bool ok = write_at(file, 0, bytes) && sync_data(file);
  if (!ok) problem = last_error_text();
  close_file(file);
  // The file is ours (it did not exist a moment ago): a half-written one must not stay behind.
  if (!ok) ::DeleteFileA(path.c_str());
  return ok;
}

void close_file(FileHandle file) { ::CloseHandle(handle_of(file)); }

bool write_at(FileHandle file, std::uint64_t offset, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    OVERLAPPED where = at_offset(offset + done);
    DWORD n = 0;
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
  return ::SetFilePointerEx(handle_of(file), to, nullptr, FILE_BEGIN) != 0 && ::SetEndOfFile(handle_of(file)) != 0;
}

}  // namespace qv::os
