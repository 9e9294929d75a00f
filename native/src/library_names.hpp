#pragma once
// The file names under which a library named the Windows way may be found here.

#include <string>
#include <string_view>
#include <vector>

namespace qv::library_loader {

// In the order they are tried: the name as given; for "stem.dll" (any case), "libstem.so" and
// "stem.so" in own_folder (when not empty), then the same two on the system's search path.
// Names with a folder, and all others, are only tried as given.
std::vector<std::string> library_candidates(std::string_view name, std::string_view own_folder);

}  // namespace qv::library_loader
