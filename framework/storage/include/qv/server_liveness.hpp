#pragma once
// Which servers of a folder still have a process: each process marks the names it writes for
// with a lock byte of the directory table (see the lock map in table_locks.hpp), held by an open
// of its own until the process ends. A process that dies, however it dies, drops its marks, so
// another program can tell that a name's connections have nobody left at the other end.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "qv/os_file.hpp"

namespace qv {

class Runtime;

// The directory table's lock byte for a server name; names match as lookups do (trimmed,
// upper-cased).
std::uint64_t liveness_byte(std::string_view server_name);

// Marks `server_name` as alive in the current storage folder, for as long as the process lives.
// A mark that cannot be taken now (no directory table yet) is tried again at the next call.
void hold_server_liveness(Runtime& rt, std::string_view server_name);

// Asks a folder's directory table about the marks, without taking any lock a server needs.
class LivenessProbe {
 public:
  explicit LivenessProbe(std::string directory_path);
  ~LivenessProbe();
  LivenessProbe(const LivenessProbe&) = delete;
  LivenessProbe& operator=(const LivenessProbe&) = delete;

  // False only when no process holds the name's mark. True when it cannot be told (the table
  // cannot be opened): a live server is never taken for dead.
  bool alive(std::string_view server_name);
  // Whether any process of the folder holds a mark.
  bool any_alive();

 private:
  bool open();

  std::string path_;
  os::FileHandle file_ = os::kNoFile;
  os::FileIdentity identity_;
};

}  // namespace qv
