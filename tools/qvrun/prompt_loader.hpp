#pragma once
// Loads what is typed at the prompt into the running runtime, one entry at a time. Line numbers
// count every line read since the prompt started. An entry made of preprocessor lines only
// (#define, #undef, an #include of definitions) is kept: every later entry is preprocessed after
// it, so its names stay defined.

#include <ostream>
#include <string>
#include <unordered_set>
#include <vector>

#include "script_loader.hpp"

namespace qv {
class Runtime;
}

namespace qv::qvrun {

// How frames and errors name the lines typed at the prompt.
inline constexpr const char* kPromptSourceName = "<prompt>";

class PromptLoader {
 public:
  // "?" prints to `out`; #include looks in the current folder, then in `search`.
  PromptLoader(Runtime& rt, std::ostream& out, script::IncludeSearch search);

  // The functions of a script loaded before the prompt: an entry may define them again.
  void adopt(const script::ScriptProgram& program);

  // Loads an entry whose first line is line `first_line` of the input: registers its functions
  // (one the prompt or the script defined is replaced; a built-in never is) and gives its
  // STATICs their first values, which runs code.
  script::LoadResult load(const std::vector<std::string>& lines, int first_line);

  // "LINE: message" for a line of the prompt, "FILE:LINE: message" for an included file.
  static std::string error_text(const script::LoadError& error);

 private:
  struct KeptLine {
    int line;
    std::string text;
  };

  Runtime& rt_;
  std::ostream& out_;
  script::IncludeSearch search_;
  std::vector<KeptLine> directives_;
  std::unordered_set<std::string> script_functions_;
};

}  // namespace qv::qvrun
