#pragma once
// Finding records of the open virtual data file that satisfy a condition text.

#include "qv/value.hpp"

namespace qv {

Value qv_searabout(Runtime& rt, Args args);
Value qv_searother(Runtime& rt, Args args = {});
Value qv_tar(Runtime& rt, Args args = {});

}  // namespace qv
