#pragma once
// Declaring the atom tree (atoms, shells, subshells, electrons) and the selection.

#include "qv/value.hpp"

namespace qv {

Value qv_newatom(Runtime& rt, Args args);
Value qv_newshell(Runtime& rt, Args args);
Value qv_newsubshell(Runtime& rt, Args args);
Value qv_newvar(Runtime& rt, Args args);

Value qv_select(Runtime& rt, Args args);
Value qv_gaan(Runtime& rt, Args args = {});
Value qv_gasn(Runtime& rt, Args args = {});
Value qv_gassn(Runtime& rt, Args args = {});

}  // namespace qv
