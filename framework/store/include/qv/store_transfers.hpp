#pragma once
// Loading a subshell into named variables, uploading them, and copying or moving its electrons.

#include "qv/value.hpp"

namespace qv {

Value qv_loadsubshell(Runtime& rt, Args args = {});
Value qv_uploadsubshell(Runtime& rt, Args args = {});
Value qv_copyta(Runtime& rt, Args args);
Value qv_acopyta(Runtime& rt, Args args);
Value qv_moveta(Runtime& rt, Args args);
Value qv_amoveta(Runtime& rt, Args args);

}  // namespace qv
