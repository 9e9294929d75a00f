#pragma once
// A program run on a pseudo-terminal, as a person at a terminal runs it: keys typed into it,
// everything it shows (both outputs, prompts, the terminal's echo) read back.

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::test {

class PseudoTerminal {
 public:
  // Starts `program` with `args` in `folder`, with `environment` added to the test's own.
  PseudoTerminal(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                 const std::map<std::string, std::string>& environment);
  ~PseudoTerminal();  // a program still running is killed
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool started() const { return pid_ > 0; }
  void type(std::string_view keys);
  // Everything shown so far; its size marks where later output starts.
  const std::string& shown() const { return shown_; }
  // Waits, within `patience`, until the program reads keys one by one (the terminal is out of
  // its line-by-line mode, as a line editor sets it while it waits for keys). Keys typed before
  // would be read by the terminal's own line discipline instead.
  bool reads_keys(std::chrono::seconds patience);
  // Waits, within `patience`, until what was shown from `from` on holds `text`.
  bool shows(std::string_view text, std::size_t from, std::chrono::seconds patience);
  // Waits, within `patience`, for the program to end: its exit status, or nullopt (killed, or
  // still running and killed now).
  std::optional<int> finish(std::chrono::seconds patience);

 private:
  // Reads what comes within `wait`: how many bytes. At the terminal's end, sets closed_.
  std::size_t read_some(std::chrono::milliseconds wait);

  int master_ = -1;
  bool closed_ = false;
  pid_t pid_ = -1;
  std::string shown_;
};

}  // namespace qv::test
