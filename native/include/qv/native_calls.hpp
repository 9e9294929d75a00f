#pragma once
// Calls of a named function in a named dynamic library, reachable from generated code and
// call texts: CALLDLL32 (the entry point), STRPTR (a text's address), DYNACALL1 (the call).

#include "qv/value.hpp"

namespace qv {

class FunctionRegistry;

void register_native_operations(FunctionRegistry& registry);

// Named entry points, for C++ programs built on the runtime.
// (function name, library name, up to eight arguments) -> the function's 32-bit result.
Value calldll32(Runtime& rt, Args args);
// (text) -> the address of its zero-terminated characters, valid while the caller holds the text.
Value strptr(Runtime& rt, Args args);
// (function name, library name, count, argument 1 .. argument 8) -> the function's 32-bit result.
Value dynacall1(Runtime& rt, Args args);

}  // namespace qv
