#pragma once
// Reads a script file, with a message a user can act on when it cannot be read.

#include <cstdint>
#include <string>

namespace qv::qvrun {

// Scripts are source text; anything larger is not one.
inline constexpr std::uintmax_t kMaxScriptBytes = 16u * 1024u * 1024u;

struct ScriptFile {
  bool read = false;
  std::string text;
  std::string problem;  // when not read: "PATH: why"
};

ScriptFile read_script_file(const std::string& path);

}  // namespace qv::qvrun
