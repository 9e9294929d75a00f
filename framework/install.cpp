#include "qv/framework.hpp"

#include "qv/core_operations.hpp"
#include "qv/native_calls.hpp"
#include "qv/runtime.hpp"

namespace qv {

void install_framework(Runtime& runtime) {
  register_core_operations(runtime.functions());
  register_native_operations(runtime.functions());
}

}  // namespace qv
