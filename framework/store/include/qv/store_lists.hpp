#pragma once
// Electron lists held in a named variable, marks, and the stack and queue on the domain.

#include "qv/value.hpp"

namespace qv {

Value qv_oel(Runtime& rt, Args args);
Value qv_cel(Runtime& rt, Args args = {});
Value qv_aetl(Runtime& rt, Args args = {});
Value qv_defl(Runtime& rt, Args args = {});

Value qv_addmark(Runtime& rt, Args args);

Value qv_push(Runtime& rt, Args args);
Value qv_pop(Runtime& rt, Args args = {});
Value qv_front(Runtime& rt, Args args = {});

}  // namespace qv
