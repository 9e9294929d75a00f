#include "script_file.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace qv::qvrun {

namespace {

ScriptFile failed(const std::string& path, const std::string& why) { return {false, {}, path + ": " + why}; }

std::string too_large() {
  return "is larger than " + std::to_string(kMaxScriptFileBytes) + " bytes, too large for a script";
}

}  // namespace

ScriptFile read_script_file(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Links are followed: a link to a device is refused as the device.
  const fs::file_status status = fs::status(path, ec);
  if (ec) return failed(path, ec == std::errc::no_such_file_or_directory ? std::strerror(ENOENT) : ec.message());
  if (fs::is_directory(status)) return failed(path, "is a folder, not a script file");
  // A FIFO would block and a device never end: only regular files of a bounded size are read.
  if (!fs::is_regular_file(status)) return failed(path, "is not a regular file, not a script file");
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) return failed(path, ec.message());
  if (size > kMaxScriptFileBytes) return failed(path, too_large());
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) return failed(path, std::strerror(errno != 0 ? errno : EACCES));
  ScriptFile file{true, {}, {}};
  // The file may grow while it is read: one byte more than its size is asked for, to tell.
  file.text.resize(static_cast<std::size_t>(size) + 1);
  in.read(file.text.data(), static_cast<std::streamsize>(file.text.size()));
  if (in.bad()) return failed(path, "cannot be read");
  file.text.resize(static_cast<std::size_t>(in.gcount()));
  if (file.text.size() > size) return failed(path, "changed while it was read");
  return file;
}

}  // namespace qv::qvrun
