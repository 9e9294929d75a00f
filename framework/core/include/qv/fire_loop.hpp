#pragma once
// The server's main loop and its exchange step.

#include "qv/value.hpp"

namespace qv {

Value qv_fireon(Runtime& rt, Args args = {});
// One exchange step of the active server; at storage level 1 it returns at once.
Value qv_cvser(Runtime& rt, Args args = {});

// True when a switch value, with blanks removed and upper-cased, begins with "ON".
bool switch_is_on(const Value& switch_value);

}  // namespace qv
