// The library loader on Windows: the module calls, with library names exactly as written (the
// system's own search order finds them).
#include <windows.h>

#include "qv/library_loader.hpp"

namespace qv::library_loader {

namespace {
bool usable(std::string_view name) { return !name.empty() && name.find('\0') == std::string_view::npos; }
}  // namespace

ModuleHandle find_loaded(std::string_view name) {
  if (!usable(name)) return nullptr;
  // A module handle takes no reference: the library stays loaded by whoever loaded it.
  return reinterpret_cast<ModuleHandle>(::GetModuleHandleA(std::string(name).c_str()));
}

ModuleHandle load(std::string_view name) {
  if (!usable(name)) return nullptr;
  return reinterpret_cast<ModuleHandle>(::LoadLibraryA(std::string(name).c_str()));
}

void release(ModuleHandle module) {
  if (module) ::FreeLibrary(reinterpret_cast<HMODULE>(module));
}

void* find_symbol(ModuleHandle module, const std::string& name) {
  if (!module || !usable(name)) return nullptr;
  return reinterpret_cast<void*>(::GetProcAddress(reinterpret_cast<HMODULE>(module), name.c_str()));
}

}  // namespace qv::library_loader
