// Replacing a file on POSIX systems: rename(2) is atomic; syncing the folder makes it durable.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "qv/os_replace_file.hpp"

namespace qv::os {

bool replace_file(const std::string& from, const std::string& to, std::string& problem) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    problem = std::strerror(errno);
    return false;
  }
  const std::size_t slash = to.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : to.substr(0, slash));
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    problem = std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  ::close(fd);
  return true;
}

}  // namespace qv::os
