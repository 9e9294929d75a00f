#pragma once
// The core's operations: runtime state, servers, circuit declarations, step map, dispatch.

#include "qv/value.hpp"

namespace qv {

class FunctionRegistry;

void register_core_operations(FunctionRegistry& registry);

// Named entry points, for C++ programs built on the runtime.
Value qv_on(Runtime& rt, Args args = {});
Value qv_newserver(Runtime& rt, Args args);
Value qv_newcircuit(Runtime& rt, Args args);
Value qv_newbranch(Runtime& rt, Args args);
Value qv_nresis(Runtime& rt, Args args);
Value qv_esares(Runtime& rt, Args args);
Value qv_esagoal(Runtime& rt, Args args);
Value qv_esastep(Runtime& rt, Args args);
Value qv_newr(Runtime& rt, Args args);
Value qv_grfunc(Runtime& rt, Args args);
Value qv_callr(Runtime& rt, Args args);
Value qv_addres(Runtime& rt, Args args);
Value qv_doevents(Runtime& rt, Args args = {});
Value qv_sleept(Runtime& rt, Args args);

// Dispatches an address, as QV_CALLR does.
Value call_resistance(Runtime& rt, std::string_view address);

}  // namespace qv
