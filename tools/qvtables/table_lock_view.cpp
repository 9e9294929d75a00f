#include "table_lock_view.hpp"

#include "qv/os_lock_probe.hpp"
#include "qv/table_locks.hpp"

namespace qvtables {

namespace {

// How many record locks a look lists; more are rare, and each costs a probe.
constexpr std::size_t kMostRecordsListed = 16;

class ProbeFile {
 public:
  explicit ProbeFile(const std::string& path) : fd_(qv::os::open_for_probe(path).handle) {}
  ~ProbeFile() {
    if (fd_ != qv::os::kNoFile) qv::os::close_file(fd_);
  }
  ProbeFile(const ProbeFile&) = delete;
  ProbeFile& operator=(const ProbeFile&) = delete;
  bool ok() const { return fd_ != qv::os::kNoFile; }
  std::optional<qv::os::SeenLock> probe(std::uint64_t start, std::uint64_t length) const {
    return qv::os::probe_lock(fd_, start, length);
  }

 private:
  qv::os::FileHandle fd_;
};

}  // namespace

std::optional<TableLockView> look_at_locks(const std::string& path) {
  const ProbeFile file(path);
  if (!file.ok()) return std::nullopt;
  TableLockView view;
  if (const auto open = file.probe(qv::kOpenByte, 1)) {
    view.open = true;
    view.held_exclusively = open->exclusive;
  }
  // The file lock starts at the append byte and reaches the end; an append holds that byte alone.
  if (const auto first = file.probe(qv::kLockBase, qv::os::kToTheEnd); first && first->start == qv::kLockBase) {
    view.file_locked = first->length == qv::os::kToTheEnd;
    view.appending = first->length == 1;
  }
  if (!view.file_locked) {
    for (std::uint64_t from = qv::kLockBase + 1; view.locked_records.size() < kMostRecordsListed;) {
      const auto seen = file.probe(from, qv::os::kToTheEnd);
      if (!seen || seen->start < from) break;
      view.locked_records.push_back(static_cast<std::uint32_t>(seen->start - qv::kLockBase));
      from = seen->start + 1;
    }
  }
  // A waiter holds a shared lock on the byte of its age class: the milliseconds it has waited.
  for (std::uint64_t from = qv::kQueueFirst; from <= qv::kQueueLast;) {
    const auto seen = file.probe(from, qv::kQueueLast - from + 1);
    if (!seen || seen->start < from) break;
    ++view.waiters;
    view.longest_wait_ms = seen->start - qv::kQueueFirst;
    from = seen->start + 1;
  }
  return view;
}

}  // namespace qvtables
