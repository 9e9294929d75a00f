#pragma once
// Gathers the lines typed at the prompt into entries, each loaded and run as a whole: a line of
// its own; a FUNCTION or PROCEDURE definition up to the first empty line; a block (IF, DO WHILE,
// FOR, DO CASE, SWITCH, BEGIN SEQUENCE, #ifdef) up to the end that closes it; a line ending in
// ";" with the next; a "/*" comment up to its "*/".

#include <string>
#include <vector>

namespace qv::qvrun {

class EntryCollector {
 public:
  // Takes the next line; true once the entry is complete.
  bool add(std::string line);
  // No line taken since the last clear: the prompt asks for a new entry, not a continuation.
  bool empty() const { return lines_.empty(); }
  // Nothing but blanks and comments so far: nothing to run.
  bool blank() const { return !has_code_; }
  const std::vector<std::string>& lines() const { return lines_; }
  void clear() { *this = EntryCollector(); }

 private:
  std::vector<std::string> lines_;
  bool has_code_ = false;
  bool defines_functions_ = false;  // ends at an empty line
  int depth_ = 0;                   // blocks opened and not yet closed
  bool in_comment_ = false;         // inside "/* */"
  bool continued_ = false;          // the last line ended in ";"
};

}  // namespace qv::qvrun
