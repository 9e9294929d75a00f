// The terminal reader on POSIX systems: libedit's readline, with its history.
#include <editline/readline.h>
#include <unistd.h>

#include <cstdlib>

#include "line_reader.hpp"
#include "qv/text.hpp"

namespace qv::qvrun {

namespace {

constexpr const char* kHistoryFile = ".qvrun_history";
// Plenty to recall, small enough to rewrite after every line.
constexpr int kHistoryLines = 1000;

class EditlineReader final : public LineReader {
 public:
  EditlineReader() {
    // Names the program's section of ~/.editrc.
    rl_readline_name = "qvrun";
    using_history();
    stifle_history(kHistoryLines);
    if (const char* home = std::getenv("HOME"); home && *home) history_path_ = std::string(home) + "/" + kHistoryFile;
    if (!history_path_.empty()) read_history(history_path_.c_str());
  }

  std::optional<std::string> read(const char* prompt) override {
    char* typed = readline(prompt);
    if (!typed) return std::nullopt;
    std::string line(typed);
    std::free(typed);
    // A line typed again right away is recalled once.
    if (!trim(line).empty() && line != last_) {
      last_ = line;
      add_history(line.c_str());
      // Written at once: a statement may end the process before the next line is read.
      if (!history_path_.empty()) write_history(history_path_.c_str());
    }
    return line;
  }

 private:
  std::string history_path_;
  std::string last_;
};

}  // namespace

bool standard_input_is_terminal() { return ::isatty(STDIN_FILENO) == 1; }

std::unique_ptr<LineReader> terminal_reader() { return std::make_unique<EditlineReader>(); }

}  // namespace qv::qvrun
