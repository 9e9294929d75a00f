// The running program on Linux, through /proc.
#include <filesystem>
#include <system_error>

#include "qv/os_program.hpp"

namespace qv::os {

namespace {
constexpr const char* kSelfExecutable = "/proc/self/exe";
constexpr std::string_view kSeparators = "/";
}

std::string own_program_path() {
  std::error_code error;
  // The link's target is the path of the executable; passing an error_code turns a failed read
  // into the empty result instead of an exception.
  const std::filesystem::path exe = std::filesystem::read_symlink(kSelfExecutable, error);
  return error ? std::string() : exe.string();
}

std::string_view folder_separators() { return kSeparators; }

}  // namespace qv::os
