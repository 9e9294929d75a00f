#pragma once
// Registers the storage operations: the virtual data files.

namespace qv {

class FunctionRegistry;

void register_storage_operations(FunctionRegistry& registry);

}  // namespace qv
