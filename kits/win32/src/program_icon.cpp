#include "program_icon.hpp"

#include <string>

namespace qv::win32 {

namespace {
HICON load_sized(const std::string& name, int width_metric, int height_metric) {
  return static_cast<HICON>(::LoadImageA(::GetModuleHandleA(nullptr), name.c_str(), IMAGE_ICON,
                                         ::GetSystemMetrics(width_metric), ::GetSystemMetrics(height_metric),
                                         LR_DEFAULTCOLOR | LR_SHARED));
}
}  // namespace

WindowIcons load_icon_resource(std::string_view name) {
  if (name.empty()) return {};
  // Resource names are upper-cased by the resource compiler and found without regard to case.
  const std::string resource(name);
  return {load_sized(resource, SM_CXICON, SM_CYICON), load_sized(resource, SM_CXSMICON, SM_CYSMICON)};
}

}  // namespace qv::win32
