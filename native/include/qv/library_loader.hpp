#pragma once
// The platform's dynamic library loader behind one narrow interface; each platform supplies
// its own source file (dlopen family here, the module calls of Windows elsewhere).

#include <string>
#include <string_view>

namespace qv::library_loader {

using ModuleHandle = void*;

// A library already loaded in the process, without taking a reference; null when none is.
ModuleHandle find_loaded(std::string_view name);
// Loads the library and takes a reference; null when it cannot be loaded.
ModuleHandle load(std::string_view name);
// Gives back a reference taken by load(); null does nothing.
void release(ModuleHandle module);
// The address of an exported symbol; null when the module does not export it.
void* find_symbol(ModuleHandle module, const std::string& name);

}  // namespace qv::library_loader
