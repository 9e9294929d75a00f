#pragma once
// Registers the core's operations: runtime state, servers, declarations, dispatch, fire loop.

namespace qv {

class FunctionRegistry;

void register_core_operations(FunctionRegistry& registry);

}  // namespace qv
