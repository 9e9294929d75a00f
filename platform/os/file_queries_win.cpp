// Looking at files on Windows: GetFileInformationByHandle, positioned ReadFile.
#include "file_handles_win.hpp"

namespace qv::os {

using win::at_offset;
using win::chunk;
using win::handle_of;
using win::kShareAll;

bool is_regular_file(FileHandle file) {
  BY_HANDLE_FILE_INFORMATION info{};
  // Pipes and consoles fail the type test, directories the attribute test; a failed query also
  // gives false.
  return ::GetFileType(handle_of(file)) == FILE_TYPE_DISK &&
         ::GetFileInformationByHandle(handle_of(file), &info) &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

FileIdentity identity_of(FileHandle file) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle_of(file), &info)) return {};
  // The volume number is part of the identity because file indexes are unique only within one
  // volume. The index is joined from two halves, the high one widened first so the shift keeps its
  // bits.
  return {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

FileIdentity identity_at(const std::string& path) {
  // Attributes only: this open neither conflicts with any sharing mode nor touches the data.
  HANDLE named = ::CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  // A path that cannot be opened gives the default identity, the same value identity_of returns on
  // failure.
  if (named == INVALID_HANDLE_VALUE) return {};
  const FileIdentity id = identity_of(reinterpret_cast<FileHandle>(named));
  ::CloseHandle(named);
  return id;
}

std::uint64_t file_size(FileHandle file) {
  LARGE_INTEGER size{};
  // Failure gives 0, just as an empty file does.
  return ::GetFileSizeEx(handle_of(file), &size) && size.QuadPart > 0 ? static_cast<std::uint64_t>(size.QuadPart) : 0;
}

bool read_at(FileHandle file, std::uint64_t offset, char* into, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    // Rebuilt each round so that a short read continues where it stopped: after 100 bytes from
    // offset 50, the next starts at 150.
    OVERLAPPED where = at_offset(offset + done);
    DWORD n = 0;
    if (!::ReadFile(handle_of(file), into + done, chunk(size - done), &n, &where) || n == 0) return false;
    done += n;
  }
  return true;
}

}  // namespace qv::os
