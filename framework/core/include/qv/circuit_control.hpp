#pragma once
// Setters of declared circuits and branches, the work circuit and branch, loop control and counts.

#include "qv/value.hpp"

namespace qv {

class FunctionRegistry;

void register_circuit_control_operations(FunctionRegistry& registry);

// QV_BPATO: the newest branch's parallel setting, in the circuit section.
Value qv_bpato(Runtime& rt, Args args);

}  // namespace qv
