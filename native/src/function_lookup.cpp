/*
 * Looks up an exported function under up to three spellings and returns the first hit.
 */
#include "function_lookup.hpp"

#include <array>
#include <string>

namespace qv::native {

namespace {
constexpr std::string_view kAnsiSuffix = "A";
constexpr std::string_view kUnderscorePrefix = "_";
}  // namespace

void* find_function(library_loader::ModuleHandle module, std::string_view name) {
  if (!module || name.size() > kMaxFunctionName) return nullptr;
  // For "MessageBox" these are "MessageBox", "MessageBoxA" and "_MessageBox"; the order decides
  // which export wins when several exist.
  const std::array<std::string, 3> names{std::string(name), std::string(name) + std::string(kAnsiSuffix),
                                         std::string(kUnderscorePrefix) + std::string(name)};
  for (const std::string& candidate : names)
    if (void* function = library_loader::find_symbol(module, candidate)) return function;
  return nullptr;
}

}  // namespace qv::native
