#pragma once
// The kit's operations in the FunctionRegistry, with their positional arguments.

namespace qv {
class Runtime;
}

namespace qv::win32 {

void register_window_operations(Runtime& rt);

}  // namespace qv::win32
