#include "script_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace qv::qvrun {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

ScriptFile failed(const std::string& path, const std::string& why) { return {false, {}, path + ": " + why}; }

std::string too_large() {
  return "is larger than " + std::to_string(kMaxScriptFileBytes) + " bytes, too large for a script";
}

class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

ScriptFile read_script_file(const std::string& path) {
  // Non-blocking, so a FIFO without a writer is refused instead of waited for.
  const OpenFile file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.fd() < 0) return failed(path, std::strerror(errno));
  struct stat st {};
  if (::fstat(file.fd(), &st) != 0) return failed(path, std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return failed(path, "is a folder, not a script file");
  if (!S_ISREG(st.st_mode)) return failed(path, "is not a regular file, not a script file");
  if (static_cast<std::uintmax_t>(st.st_size) > kMaxScriptFileBytes) return failed(path, too_large());
  ScriptFile script{true, {}, {}};
  std::array<char, kReadChunk> chunk{};
  for (;;) {
    const ssize_t n = ::read(file.fd(), chunk.data(), chunk.size());
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return failed(path, std::strerror(errno));
    }
    script.text.append(chunk.data(), static_cast<std::size_t>(n));
    // The file may grow while it is read.
    if (script.text.size() > kMaxScriptFileBytes) return failed(path, too_large());
  }
  return script;
}

}  // namespace qv::qvrun
