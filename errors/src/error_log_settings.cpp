#include "qv/error_log_settings.hpp"

#include "qv/gui_kit.hpp"
#include "qv/os_program.hpp"
#include "qv/runtime.hpp"
#include "qv/text.hpp"

namespace qv {

namespace {
constexpr std::string_view kCurrentDirectory = ".";
}  // namespace

std::string file_path_part(std::string_view path) {
  const std::size_t last = path.find_last_of(os::folder_separators());
  if (last == std::string_view::npos) return std::string(kCurrentDirectory);
  return std::string(path.substr(0, last));
}

std::string default_log_path(Runtime& rt) {
  const std::string exe = rt.seams().gui.active().exe_file_name();
  const std::size_t last = exe.find_last_of(os::folder_separators());
  std::string path = file_path_part(exe);
  // The log's name joins the folder with the separator the program's own path uses.
  path += last == std::string::npos ? kPathSeparator : exe[last];
  path += kErrorLogFileName;
  return path;
}

void set_error_log_file(Runtime& rt, std::string_view path) {
  rt.service<ErrorLogSettings>().path = trim(path).empty() ? default_log_path(rt) : std::string(path);
}

std::string error_log_path(Runtime& rt) {
  ErrorLogSettings& settings = rt.service<ErrorLogSettings>();
  if (settings.path.empty()) settings.path = default_log_path(rt);
  return settings.path;
}

}  // namespace qv
