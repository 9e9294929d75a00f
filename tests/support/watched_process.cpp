/*
 * Follows a spawned process by polling its id and rereading its output files up to a deadline;
 * waited_ tells the destructor that no kill is left to do.
 */
#include "watched_process.hpp"

#include <optional>
#include <thread>

#include "temp_dir.hpp"

namespace qv::test {

WatchedProcess::~WatchedProcess() {
  if (spawned_.pid > 0 && !waited_) kill();
}

std::string WatchedProcess::output() const { return read_file(spawned_.out_path); }
std::string WatchedProcess::errors() const { return read_file(spawned_.err_path); }

bool WatchedProcess::shows(const std::string& text, std::size_t times) const {
  const auto give_up = std::chrono::steady_clock::now() + bounds_.patience;
  while (std::chrono::steady_clock::now() < give_up) {
    const std::string out = output();
    std::size_t found = 0;
    // Searching on from at + 1 counts overlapping matches, so "aa" is found twice in "aaa"; the
    // count stops at `times`.
    for (std::size_t at = out.find(text); at != std::string::npos && found < times; at = out.find(text, at + 1)) ++found;
    if (found >= times) return true;
    std::this_thread::sleep_for(bounds_.poll);
  }
  return false;
}

int WatchedProcess::status() {
  const auto give_up = std::chrono::steady_clock::now() + bounds_.patience;
  while (std::chrono::steady_clock::now() < give_up) {
    if (const std::optional<int> done = poll_status(spawned_.pid)) {
      waited_ = true;
      return *done;
    }
    std::this_thread::sleep_for(bounds_.poll);
  }
  // Setting waited_ inside kill() keeps the destructor from ending the same process id a second
  // time.
  kill();
  return -1;
}

void WatchedProcess::kill() {
  kill_process(spawned_.pid);
  waited_ = true;
  wait_status(spawned_.pid);
}

}  // namespace qv::test
