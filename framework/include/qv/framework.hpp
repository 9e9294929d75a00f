#pragma once
// Registers every operation of the runtime in a runtime's FunctionRegistry.

namespace qv {

class Runtime;

void install_framework(Runtime& runtime);

}  // namespace qv
