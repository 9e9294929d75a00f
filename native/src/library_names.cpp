/*
 * Turns one library name into the ordered list of file names a loader can try until one opens.
 * Only a bare name with the Windows suffix is expanded. Its stem gets the shared object prefix and
 * suffix, first in the program's own folder, then without a folder.
 */
#include "library_names.hpp"

#include "qv/text.hpp"

namespace qv::library_loader {

namespace {
constexpr std::string_view kWindowsSuffix = ".DLL";
constexpr std::string_view kSharedObjectPrefix = "lib";
constexpr std::string_view kSharedObjectSuffix = ".so";

bool has_folder(std::string_view name) { return name.find_first_of("/\\") != std::string_view::npos; }

bool ends_with_windows_suffix(std::string_view name) {
  // Strictly longer, so ".dll" alone, which has no stem, does not count.
  return name.size() > kWindowsSuffix.size() &&
         equals_ignoring_case(name.substr(name.size() - kWindowsSuffix.size()), kWindowsSuffix);
}

void add_in(std::vector<std::string>& out, std::string_view folder, std::string_view stem) {
  const std::string prefix = folder.empty() ? std::string() : std::string(folder) + "/";
  out.push_back(prefix + std::string(kSharedObjectPrefix) + std::string(stem) + std::string(kSharedObjectSuffix));
  out.push_back(prefix + std::string(stem) + std::string(kSharedObjectSuffix));
}
}  // namespace

std::vector<std::string> library_candidates(std::string_view name, std::string_view own_folder) {
  std::vector<std::string> out{std::string(name)};
  if (has_folder(name) || !ends_with_windows_suffix(name)) return out;

  // Windows names ignore case, file names here do not: try the stem as written, then in lower case.
  const std::string_view stem = name.substr(0, name.size() - kWindowsSuffix.size());
  std::vector<std::string> stems{std::string(stem)};
  // A stem already in lower case is not added again, which keeps duplicates out of the list.
  if (const std::string lowered = lower(stem); lowered != stem) stems.push_back(lowered);

  // With own_folder "/opt/lib", "QVPROBE.DLL" gives nine names: itself, four in that folder
  // (libQVPROBE.so, QVPROBE.so, libqvprobe.so, qvprobe.so), then the same four without a folder.
  if (!own_folder.empty())
    for (const std::string& s : stems) add_in(out, own_folder, s);
  for (const std::string& s : stems) add_in(out, {}, s);
  return out;
}

}  // namespace qv::library_loader
