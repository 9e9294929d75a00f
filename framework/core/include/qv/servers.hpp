#pragma once
// QV_ON, the server registry and the circuit, branch and step-map declarations, for C++ callers.

#include <string_view>

#include "qv/value.hpp"

namespace qv {

Value qv_on(Runtime& rt, Args args = {});
Value qv_newserver(Runtime& rt, Args args);
Value qv_newcircuit(Runtime& rt, Args args);
Value qv_newbranch(Runtime& rt, Args args);
Value qv_nresis(Runtime& rt, Args args);
Value qv_esares(Runtime& rt, Args args);
Value qv_esagoal(Runtime& rt, Args args);
Value qv_esastep(Runtime& rt, Args args);

}  // namespace qv
