#pragma once
// A script's source as numbered statement lines: comments removed, blanks trimmed, empty lines dropped.

#include <string_view>
#include <vector>

namespace qv::script {

struct ScriptLine {
  int number = 0;  // 1-based line in the file
  std::string_view text;
};

// Views into `source`, which must outlive them. A line whose first non-blank character is "*"
// is a comment; so is everything after "//" or "&&" outside a text literal. A first line that
// starts with "#!" is skipped, so a script can be run by its own name.
std::vector<ScriptLine> script_lines(std::string_view source);

}  // namespace qv::script
