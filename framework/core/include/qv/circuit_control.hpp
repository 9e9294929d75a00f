#pragma once
// Setters of declared circuits and branches, the work circuit and branch, loop control and counts.

namespace qv {

class FunctionRegistry;

void register_circuit_control_operations(FunctionRegistry& registry);

}  // namespace qv
