// The running program on Linux, through /proc.
#include <filesystem>
#include <system_error>

#include "qv/os_program.hpp"

namespace qv::os {

namespace {
constexpr const char* kSelfExecutable = "/proc/self/exe";
}

std::string own_program_path() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink(kSelfExecutable, error);
  return error ? std::string() : exe.string();
}

}  // namespace qv::os
