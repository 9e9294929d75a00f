#pragma once
// Registers the atom store's operations: atoms, shells, subshells, electrons, transfers, vessels,
// reactions and the record search.

namespace qv {

class FunctionRegistry;

void register_store_operations(FunctionRegistry& registry);

}  // namespace qv
