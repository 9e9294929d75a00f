#pragma once
// Classes and objects: classes over atom-store subshells (attributes) and circuit branches
// (methods), objects with member values, dotted member paths.

#include "qv/value.hpp"

namespace qv {

class FunctionRegistry;

void register_object_operations(FunctionRegistry& registry);

// Named entry points, for C++ programs built on the runtime.
Value qv_nclass(Runtime& rt, Args args);
Value qv_nobject(Runtime& rt, Args args);
Value qv_oop1(Runtime& rt, Args args);
Value qv_oop2(Runtime& rt, Args args);
// QV_CASMETHOD: the active server is running a method.
Value qv_casmethod(Runtime& rt, Args args = {});

}  // namespace qv
