#pragma once
// Reads a script file, with a message a user can act on when it cannot be read.

#include <cstddef>
#include <string>

namespace qv::qvrun {

// Far beyond any hand-written script; a larger input is a mistake (a log, an image, a device).
inline constexpr std::size_t kMaxScriptFileBytes = 8 * 1024 * 1024;

struct ScriptFile {
  bool read = false;
  std::string text;
  std::string problem;  // when not read: "PATH: why"
};

// Only a regular file of at most kMaxScriptFileBytes is read.
ScriptFile read_script_file(const std::string& path);

}  // namespace qv::qvrun
