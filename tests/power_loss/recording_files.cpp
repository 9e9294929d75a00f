// The double of the file layer's changes (opening, writing, cutting, syncing; qv/os_file.hpp) over
// POSIX calls, with every write, cut and sync under the journal's folder entered in the journal.
// Linked into the power-loss tests in place of the platform's own file; reads are the real ones.
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "file_journal.hpp"
#include "qv/os_file.hpp"

namespace qv::test {

// One journal serves the whole process, since the free functions in qv::os below have no argument
// that could carry one.
FileJournal& FileJournal::of_this_process() {
  static FileJournal journal;
  return journal;
}

void FileJournal::start(const std::string& folder) {
  // records() compares folder names as text, so the folder is kept in the same canonical form as
  // the paths tested against it.
  folder_ = std::filesystem::weakly_canonical(folder).string();
  ops_.clear();
  start_images_.clear();
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    // Subfolders are left out here just as in records(), which accepts direct children alone.
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    start_images_[entry.path().string()] = bytes.str();
  }
  recording_ = true;
}

bool FileJournal::records(const std::string& path) const {
  if (!recording_) return false;
  // weakly_canonical also takes a path whose file does not exist. With folder_ "/t/db", the file
  // "/t/db/a" is recorded and "/t/db/sub/a" is not.
  const std::string parent = std::filesystem::weakly_canonical(std::filesystem::path(path)).parent_path().string();
  return parent == folder_;
}

void FileJournal::add(std::intptr_t handle, FileOp op) {
  const auto found = paths_.find(handle);
  if (found == paths_.end() || !records(found->second)) return;
  // Callers that work by handle leave the path empty; it is filled in from what was noted when the
  // file was opened.
  op.path = found->second;
  ops_.push_back(std::move(op));
}

void FileJournal::add_for_path(FileOp op) {
  if (!records(op.path)) return;
  ops_.push_back(std::move(op));
}

}  // namespace qv::test

namespace qv::os {

namespace {
using test::FileJournal;
using test::FileOp;

constexpr mode_t kNewFileMode = 0644;

int fd_of(FileHandle file) { return static_cast<int>(file); }

std::string canonical(const std::string& path) { return std::filesystem::weakly_canonical(path).string(); }

// pwrite may take fewer bytes than asked: if 4 of 10 go out, the next round sends 6 at offset + 4.
// An interrupted call is tried again, and a result of 0 counts as failure, since looping on it
// might never end. Empty bytes succeed without a call.
bool pwrite_all(int fd, std::uint64_t offset, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}
}  // namespace

FileOpen open_read_write(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return {kNoFile, errno == ENOENT ? kFileNotFound : kAccessDenied};
  FileJournal::of_this_process().opened(fd, canonical(path));
  return {fd, 0};
}

bool create_new_file(const std::string& path, std::string_view bytes, std::string& problem) {
  // O_EXCL refuses a file that already exists, so the unlink below is reached only after this call
  // has created the file.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
  if (fd < 0) {
    problem = std::strerror(errno);
    return false;
  }
  const bool ok = pwrite_all(fd, 0, bytes) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok) {
    problem = std::strerror(errno);
    ::unlink(path.c_str());
    return false;
  }
  FileJournal& journal = FileJournal::of_this_process();
  // This descriptor was never passed to opened(), so the entries go in by path, and only after
  // both the write and the fsync have succeeded.
  journal.add_for_path({FileOp::Kind::Write, canonical(path), 0, std::string(bytes)});
  journal.add_for_path({FileOp::Kind::Sync, canonical(path), 0, {}});
  return true;
}

void close_file(FileHandle file) {
  // The handle is dropped before the close, because the system may give the same number to the
  // next file opened.
  FileJournal::of_this_process().closed(file);
  ::close(fd_of(file));
}

bool write_at(FileHandle file, std::uint64_t offset, std::string_view bytes) {
  if (!pwrite_all(fd_of(file), offset, bytes)) return false;
  FileJournal::of_this_process().add(file, {FileOp::Kind::Write, {}, offset, std::string(bytes)});
  return true;
}

bool sync_data(FileHandle file) {
  if (::fdatasync(fd_of(file)) != 0) return false;
  FileJournal::of_this_process().add(file, {FileOp::Kind::Sync, {}, 0, {}});
  return true;
}

bool truncate_file(FileHandle file, std::uint64_t size) {
  if (::ftruncate(fd_of(file), static_cast<off_t>(size)) != 0) return false;
  // The new length travels in the offset field of the entry.
  FileJournal::of_this_process().add(file, {FileOp::Kind::Truncate, {}, size, {}});
  return true;
}

}  // namespace qv::os
