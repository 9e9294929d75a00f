#pragma once
// Resistances and call dispatch, idle processing and timed waits, for C++ callers.

#include <string_view>

#include "qv/value.hpp"

namespace qv {

Value qv_newr(Runtime& rt, Args args);
Value qv_grfunc(Runtime& rt, Args args);
Value qv_callr(Runtime& rt, Args args);
Value qv_addres(Runtime& rt, Args args);
Value qv_doevents(Runtime& rt, Args args = {});
Value qv_sleept(Runtime& rt, Args args);

// Dispatches an address, as QV_CALLR does.
Value call_resistance(Runtime& rt, std::string_view address);

}  // namespace qv
