// The terminal reader on Windows: the console's own line editing, no history kept by qvrun.
#include <io.h>

#include <cstdio>
#include <iostream>

#include "line_reader.hpp"

namespace qv::qvrun {

namespace {

class ConsoleReader final : public LineReader {
 public:
  std::optional<std::string> read(const char* prompt) override {
    std::cout << prompt << std::flush;
    std::string line;
    if (!std::getline(std::cin, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }
};

}  // namespace

bool standard_input_is_terminal() { return _isatty(_fileno(stdin)) != 0; }

std::unique_ptr<LineReader> terminal_reader() { return std::make_unique<ConsoleReader>(); }

}  // namespace qv::qvrun
