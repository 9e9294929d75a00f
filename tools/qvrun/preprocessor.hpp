#pragma once
// A script's source as numbered logical lines: comments removed, directives carried out
// (#define, #undef, #include, #ifdef, #ifndef, #else, #endif), lines ending in ";" joined with
// the next, defined names replaced, blanks trimmed, empty lines dropped.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "load_error.hpp"

namespace qv::script {

struct SourceLine {
  std::string_view file;  // the file it comes from, as named when it was opened
  int number = 0;         // 1-based line of its first piece in that file
  std::string text;
};

struct Source {
  std::deque<std::string> files;  // every file read, the script first; never moves its texts
  std::vector<SourceLine> lines;
};

// Reads an included file: its text, or nothing when there is no such (readable) file.
using IncludeReader = std::function<std::optional<std::string>(const std::string& path)>;

struct IncludeSearch {
  IncludeReader read;                     // none: #include always fails
  std::vector<std::string> folders;       // searched after the including file's own folder
};

// Fills `out` and returns true, or returns false with the first error (file and line).
// A comment is "*" as a line's first character, "//" or "&&" to the end of the line, or
// "/* ... */" across lines; none of them inside a text literal. "#!" on the first line is
// skipped, so a script can be run by its own name. Defined names are matched with their case.
bool preprocess(std::string_view text, const std::string& file_name, const IncludeSearch& search, Source& out,
                LoadError& error);

}  // namespace qv::script
