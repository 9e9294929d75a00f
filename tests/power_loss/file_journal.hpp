#pragma once
// What the file layer double saw: every write, cut and sync the tables made, in order, with the
// file it went to. The double does each on the real file as well, so locks and reads behave as
// they do in production; the journal is what a power loss is simulated from.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qv::test {

struct FileOp {
  enum class Kind { Write, Truncate, Sync };
  Kind kind = Kind::Write;
  std::string path;
  std::uint64_t offset = 0;  // a write's place, or a cut's new size
  std::string bytes;         // a write's bytes
};

class FileJournal {
 public:
  // The one journal of the test process: the file functions it stands behind are free functions.
  static FileJournal& of_this_process();

  // Starts a journal for the files under `folder`; what the files hold now counts as on the disk.
  void start(const std::string& folder);
  void stop() { recording_ = false; }
  bool records(const std::string& path) const;

  void opened(std::intptr_t handle, const std::string& path) { paths_[handle] = path; }
  void closed(std::intptr_t handle) { paths_.erase(handle); }
  void add(std::intptr_t handle, FileOp op);
  void add_for_path(FileOp op);

  const std::vector<FileOp>& ops() const { return ops_; }
  // The files' contents when the journal started, by path.
  const std::map<std::string, std::string>& start_images() const { return start_images_; }
  std::size_t size() const { return ops_.size(); }

 private:
  bool recording_ = false;
  std::string folder_;
  std::map<std::intptr_t, std::string> paths_;
  std::map<std::string, std::string> start_images_;
  std::vector<FileOp> ops_;
};

}  // namespace qv::test
