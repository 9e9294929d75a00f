#pragma once
// A process under test whose output goes to files: waited for within a bound, read as it comes,
// killed should the test end first.

#include <chrono>
#include <cstddef>
#include <string>

#include "process.hpp"

namespace qv::test {

struct WatchBounds {
  std::chrono::milliseconds patience;  // how long a process may take: a bound for a hung one only
  std::chrono::milliseconds poll;      // how often its output is looked at
};

class WatchedProcess {
 public:
  WatchedProcess(Spawned spawned, WatchBounds bounds) : spawned_(std::move(spawned)), bounds_(bounds) {}
  ~WatchedProcess();
  WatchedProcess(const WatchedProcess&) = delete;
  WatchedProcess& operator=(const WatchedProcess&) = delete;

  ProcessId pid() const { return spawned_.pid; }
  std::string output() const;
  std::string errors() const;
  // Waits, within the patience, until the output holds the text (`times` times).
  bool shows(const std::string& text, std::size_t times = 1) const;
  // The exit status; a process still running after the patience is killed and gives -1.
  int status();
  // Ends it at once, as a crash would.
  void kill();

 private:
  Spawned spawned_;
  WatchBounds bounds_;
  bool waited_ = false;
};

}  // namespace qv::test
