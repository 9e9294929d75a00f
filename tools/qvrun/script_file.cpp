#include "script_file.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace qv::qvrun {

namespace {

ScriptFile failed(const std::string& path, const std::string& why) { return {false, {}, path + ": " + why}; }

}  // namespace

ScriptFile read_script_file(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec) return failed(path, ec == std::errc::no_such_file_or_directory ? std::strerror(ENOENT) : ec.message());
  if (fs::is_directory(status)) return failed(path, "is a folder, not a script file");
  // A FIFO would block and a device never end: only regular files of a bounded size are read.
  if (!fs::is_regular_file(status)) return failed(path, "is not a regular file");
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) return failed(path, ec.message());
  if (size > kMaxScriptBytes) return failed(path, "is larger than " + std::to_string(kMaxScriptBytes) + " bytes");
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) return failed(path, std::strerror(errno != 0 ? errno : EACCES));
  ScriptFile file{true, {}, {}};
  file.text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return failed(path, "cannot be read");
  return file;
}

}  // namespace qv::qvrun
