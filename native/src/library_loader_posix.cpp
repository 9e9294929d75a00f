// The library loader on POSIX systems: the dlopen family.
#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "library_names.hpp"
#include "qv/library_loader.hpp"

namespace qv::library_loader {

namespace {
// The program's own libraries sit in ../lib beside its executable.
constexpr std::string_view kOwnLibraryFolder = "../lib";
constexpr const char* kSelfExecutable = "/proc/self/exe";

std::string own_library_folder() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink(kSelfExecutable, error);
  if (error || exe.empty()) return {};
  return (exe.parent_path() / kOwnLibraryFolder).lexically_normal().string();
}

bool usable(std::string_view name) { return !name.empty() && name.find('\0') == std::string_view::npos; }

// Tries each candidate name with the given flags; the first handle wins.
void* open_first(std::string_view name, int flags) {
  if (!usable(name)) return nullptr;
  for (const std::string& candidate : library_candidates(name, own_library_folder()))
    if (void* handle = dlopen(candidate.c_str(), flags)) return handle;
  return nullptr;
}
}  // namespace

ModuleHandle find_loaded(std::string_view name) {
  void* handle = open_first(name, RTLD_NOW | RTLD_NOLOAD);
  // Like a module-handle lookup, this takes no reference: the library stays loaded by
  // whoever loaded it, so the handle outlives the reference dropped here.
  if (handle) dlclose(handle);
  return handle;
}

ModuleHandle load(std::string_view name) { return open_first(name, RTLD_NOW | RTLD_LOCAL); }

void release(ModuleHandle module) {
  if (module) dlclose(module);
}

void* find_symbol(ModuleHandle module, const std::string& name) {
  if (!module || !usable(name)) return nullptr;
  return dlsym(module, name.c_str());
}

}  // namespace qv::library_loader
