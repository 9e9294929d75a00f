#include "script_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace qv::qvrun {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

ScriptFile failed(const std::string& path, const std::string& why) { return {false, {}, path + ": " + why}; }

}  // namespace

ScriptFile read_script_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return failed(path, std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int e = errno;
    ::close(fd);
    return failed(path, std::strerror(e));
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return failed(path, "is a folder, not a script file");
  }
  ScriptFile file{true, {}, {}};
  std::array<char, kReadChunk> chunk{};
  for (;;) {
    const ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      ::close(fd);
      return failed(path, std::strerror(e));
    }
    file.text.append(chunk.data(), static_cast<std::size_t>(n));
  }
  ::close(fd);
  return file;
}

}  // namespace qv::qvrun
