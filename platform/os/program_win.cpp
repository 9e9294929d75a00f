// The running program on Windows, from its module file name.
#include <windows.h>

#include <string>

#include "qv/os_program.hpp"

namespace qv::os {

namespace {
constexpr DWORD kFirstCapacity = MAX_PATH;
constexpr DWORD kLargestCapacity = 32768;  // the longest path Windows allows
constexpr std::string_view kSeparators = "\\/";
}  // namespace

std::string own_program_path() {
  for (DWORD capacity = kFirstCapacity; capacity <= kLargestCapacity; capacity *= 2) {
    std::string path(capacity, '\0');
    const DWORD length = ::GetModuleFileNameA(nullptr, path.data(), capacity);
    if (length == 0) return {};
    if (length < capacity) {
      path.resize(length);
      return path;
    }
  }
  return {};
}

std::string_view folder_separators() { return kSeparators; }

}  // namespace qv::os
