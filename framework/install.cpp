#include "qv/framework.hpp"

#include "qv/core_operations.hpp"
#include "qv/runtime.hpp"

namespace qv {

void install_framework(Runtime& runtime) {
  register_core_operations(runtime.functions());
}

}  // namespace qv
