// Looking at files on POSIX systems: fstat(2), stat(2), pread.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "qv/os_file.hpp"

namespace qv::os {

namespace {
int fd_of(FileHandle file) { return static_cast<int>(file); }
}  // namespace

bool is_regular_file(FileHandle file) {
  struct stat st {};
  return ::fstat(fd_of(file), &st) == 0 && S_ISREG(st.st_mode);
}

FileIdentity identity_of(FileHandle file) {
  struct stat st {};
  // A failed query gives the default identity, so two failures compare equal. Both numbers are
  // needed, since an inode number is unique only within its device.
  if (::fstat(fd_of(file), &st) != 0) return {};
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

FileIdentity identity_at(const std::string& path) {
  struct stat st {};
  // stat follows symbolic links, so a link yields its target's identity, the same one identity_of
  // gives for a file opened through that link.
  if (::stat(path.c_str(), &st) != 0) return {};
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::uint64_t file_size(FileHandle file) {
  struct stat st {};
  // Failure and an empty file both give 0.
  return ::fstat(fd_of(file), &st) == 0 && st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

bool read_at(FileHandle file, std::uint64_t offset, char* into, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd_of(file), into + done, size - done, static_cast<off_t>(offset + done));
    // A signal interrupted the call before it read anything, so the same position is tried again;
    // a result of 0 below means the file ended early.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace qv::os
