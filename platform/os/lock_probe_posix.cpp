// Lock probes on Linux: F_OFD_GETLK answers the first conflicting lock of any other open file.
#include <fcntl.h>

#include <cerrno>

#include "qv/os_lock_probe.hpp"

namespace qv::os {

FileOpen open_for_probe(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {kNoFile, errno == ENOENT ? kFileNotFound : kAccessDenied};
  return {fd, 0};
}

std::optional<SeenLock> probe_lock(FileHandle file, std::uint64_t start, std::uint64_t length) {
  struct flock probe {};
  probe.l_type = F_WRLCK;  // conflicts with every lock, so any lock there is answered
  probe.l_whence = SEEK_SET;
  probe.l_start = static_cast<off_t>(start);
  probe.l_len = static_cast<off_t>(length);
  probe.l_pid = 0;  // required by open-file-description locks
  if (::fcntl(static_cast<int>(file), F_OFD_GETLK, &probe) != 0 || probe.l_type == F_UNLCK) return std::nullopt;
  return SeenLock{static_cast<std::uint64_t>(probe.l_start), static_cast<std::uint64_t>(probe.l_len),
                  probe.l_type == F_WRLCK};
}

}  // namespace qv::os
