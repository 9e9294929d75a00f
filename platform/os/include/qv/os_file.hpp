#pragma once
// Files as the table layer uses them: opened for reading and writing by several processes at
// once, read and written at explicit offsets, flushed durably. One source file per platform.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv::os {

// A descriptor on POSIX, a HANDLE on Windows; both fit.
using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;

// The runtime reports system errors in the Windows numbering.
inline constexpr int kFileNotFound = 2;
inline constexpr int kAccessDenied = 5;

struct FileOpen {
  FileHandle handle = kNoFile;
  int os_code = 0;  // the system's error when handle is kNoFile
};

// Opens an existing file for reading and writing, shared with every other process, not
// inherited by child processes.
FileOpen open_read_write(const std::string& path);
// Creates a new file (never an existing one) and writes `bytes` into it durably; on failure
// `problem` says why, and a file it made but could not fill is removed again.
bool create_new_file(const std::string& path, std::string_view bytes, std::string& problem);
void close_file(FileHandle file);

bool is_regular_file(FileHandle file);
// Which file an open file or a path is: a file made anew under the same name is another one.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity&) const = default;
};
FileIdentity identity_of(FileHandle file);
// The identity of the file the path names now; a default identity when there is none.
FileIdentity identity_at(const std::string& path);
std::uint64_t file_size(FileHandle file);
// Reads exactly `size` bytes at `offset`; false when the file ends first or on error.
bool read_at(FileHandle file, std::uint64_t offset, char* into, std::size_t size);
bool write_at(FileHandle file, std::uint64_t offset, std::string_view bytes);
// Forces the file's data to the disk.
bool sync_data(FileHandle file);
// Cuts the file to `size` bytes; false when the system refuses.
bool truncate_file(FileHandle file, std::uint64_t size);

}  // namespace qv::os
