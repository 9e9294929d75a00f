#include "qv/error_log_settings.hpp"

#include "qv/gui_kit.hpp"
#include "qv/runtime.hpp"
#include "qv/text.hpp"

namespace qv {

namespace {
constexpr std::string_view kCurrentDirectory = ".";
}  // namespace

std::string file_path_part(std::string_view path) {
  const std::size_t last = path.rfind(kPathSeparator);
  if (last == std::string_view::npos) return std::string(kCurrentDirectory);
  return std::string(path.substr(0, last));
}

std::string default_log_path(Runtime& rt) {
  std::string path = file_path_part(rt.seams().gui.active().exe_file_name());
  path += kPathSeparator;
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
