#pragma once
// Why a script did not load, and where.

#include <string>

namespace qv::script {

struct LoadError {
  std::string file;  // empty: the script itself
  int line = 0;
  std::string message;
};

}  // namespace qv::script
