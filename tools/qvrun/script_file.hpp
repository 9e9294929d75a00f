#pragma once
// Reads a script file, with a message a user can act on when it cannot be read.

#include <string>

namespace qv::qvrun {

struct ScriptFile {
  bool read = false;
  std::string text;
  std::string problem;  // when not read: "PATH: why"
};

ScriptFile read_script_file(const std::string& path);

}  // namespace qv::qvrun
