#include "qv/framework.hpp"

#include "qv/core_operations.hpp"
#include "qv/native_calls.hpp"
#include "qv/runtime.hpp"
#include "qv/storage_operations.hpp"
#include "qv/store_operations.hpp"

namespace qv {

void install_framework(Runtime& runtime) {
  register_core_operations(runtime.functions());
  register_store_operations(runtime.functions());
  register_storage_operations(runtime.functions());
  register_native_operations(runtime.functions());
}

}  // namespace qv
