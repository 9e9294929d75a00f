// Replacing a file on Windows: MoveFileEx over the old one, written through to the disk.
#include <windows.h>

#include "qv/os_error_text.hpp"
#include "qv/os_replace_file.hpp"

namespace qv::os {

bool replace_file(const std::string& from, const std::string& to, std::string& problem) {
  if (::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  problem = last_error_text();
  return false;
}

}  // namespace qv::os
