#pragma once
// Where the prompt's lines come from: a person at a terminal (prompts, line editing, history) or
// a stream (piped input, no prompts). The terminal reader is one file per platform:
// line_reader_editline.cpp (libedit) and line_reader_win.cpp.

#include <istream>
#include <memory>
#include <optional>
#include <string>

namespace qv::qvrun {

class LineReader {
 public:
  virtual ~LineReader() = default;
  // The next line without its end, once `prompt` is shown (a stream shows none); nullopt when
  // the input has ended.
  virtual std::optional<std::string> read(const char* prompt) = 0;
};

// Standard input is a terminal, so a person types it.
bool standard_input_is_terminal();
// Standard input with line editing and the lines typed before in the history (kept in
// ~/.qvrun_history where there is a home folder to keep it in).
std::unique_ptr<LineReader> terminal_reader();
// The lines of `in` as they are; `in` must outlive the reader.
std::unique_ptr<LineReader> stream_reader(std::istream& in);

}  // namespace qv::qvrun
