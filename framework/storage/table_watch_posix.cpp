#include "qv/table_watch.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "qv/dbf_format.hpp"
#include "qv/os_locks.hpp"
#include "qv/table_locks.hpp"

namespace qv {

namespace {

constexpr std::size_t kHeaderFieldsEnd = dbf::kRecordLengthOffset + sizeof(std::uint16_t);
constexpr std::uint32_t kChanges = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;

}  // namespace

struct TableWatch::Os {
  int fd = -1;         // the file, read only, no locks
  dev_t device = 0;    // which file fd is: a table made anew under the same name is opened anew
  ino_t inode = 0;
  int notify = -1;     // inotify instance watching the path
  int watch = -1;

  ~Os() {
    if (fd >= 0) ::close(fd);
    if (notify >= 0) ::close(notify);
  }

  bool open(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    if (fd >= 0 && st.st_dev == device && st.st_ino == inode) return true;
    if (fd >= 0) ::close(fd);
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    device = st.st_dev;
    inode = st.st_ino;
    if (notify >= 0) ::close(notify);
    notify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    watch = notify >= 0 ? ::inotify_add_watch(notify, path.c_str(), kChanges) : -1;
    return fd >= 0;
  }
};

TableWatch::TableWatch(std::string path) : path_(std::move(path)), os_(std::make_unique<Os>()) {}
TableWatch::~TableWatch() = default;

bool TableWatch::may_have_more(std::int64_t known) {
  if (!os_->open(path_)) return true;
  std::array<char, kHeaderFieldsEnd> h{};
  struct stat st {};
  if (::pread(os_->fd, h.data(), h.size(), 0) != static_cast<ssize_t>(h.size()) || ::fstat(os_->fd, &st) != 0)
    return true;
  const std::span<const char> header(h);
  const std::uint32_t count = dbf::read_u32(header, dbf::kRecordCountOffset);
  if (count > known) return true;
  const std::uint64_t end =
      dbf::read_u16(header, dbf::kHeaderLengthOffset) + std::uint64_t{count} * dbf::read_u16(header, dbf::kRecordLengthOffset);
  // Bytes past the counted records are an append in progress while an appender holds the append
  // byte (its count follows, and wakes the waiter), or a whole record a dead appender left.
  if (os::locked_elsewhere(os_->fd, kAppendByte, 1)) return false;
  return static_cast<std::uint64_t>(st.st_size) > end + 1;
}

void TableWatch::wait_for_change(std::chrono::milliseconds timeout) {
  if (!os_->open(path_) || os_->watch < 0) {
    ::usleep(static_cast<useconds_t>(std::chrono::microseconds(timeout).count()));
    return;
  }
  pollfd p{os_->notify, POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(timeout.count())) > 0) {
    alignas(inotify_event) char events[4096];
    while (::read(os_->notify, events, sizeof events) > 0) {
    }
  }
}

}  // namespace qv
