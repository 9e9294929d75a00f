// Opening and changing files on POSIX systems: open(2), pwrite, fdatasync, ftruncate. A module
// of its own: the power-loss tests link a double that keeps a journal of these in its place.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "qv/os_file.hpp"

namespace qv::os {

namespace {
constexpr mode_t kNewFileMode = 0644;

int os_code_of(int error) {
  if (error == ENOENT || error == ENOTDIR) return kFileNotFound;
  if (error == EACCES || error == EPERM || error == EROFS) return kAccessDenied;
  return error;
}

int fd_of(FileHandle file) { return static_cast<int>(file); }
}  // namespace

FileOpen open_read_write(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return {kNoFile, os_code_of(errno)};
  return {fd, 0};
}

bool create_new_file(const std::string& path, std::string_view bytes, std::string& problem) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
  if (fd < 0) {
    problem = std::strerror(errno);
    return false;
  }
  const bool ok = write_at(fd, 0, bytes) && ::fsync(fd) == 0;
  if (!ok) problem = std::strerror(errno);
  ::close(fd);
  // The file is ours (it did not exist a moment ago): a half-written one must not stay behind.
  if (!ok) ::unlink(path.c_str());
  return ok;
}

void close_file(FileHandle file) { ::close(fd_of(file)); }

bool write_at(FileHandle file, std::uint64_t offset, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::pwrite(fd_of(file), bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool sync_data(FileHandle file) { return ::fdatasync(fd_of(file)) == 0; }

bool truncate_file(FileHandle file, std::uint64_t size) {
  return ::ftruncate(fd_of(file), static_cast<off_t>(size)) == 0;
}

}  // namespace qv::os
