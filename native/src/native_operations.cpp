#include "qv/function_registry.hpp"
#include "qv/native_calls.hpp"

namespace qv {

void register_native_operations(FunctionRegistry& registry) {
  registry.set("CALLDLL32", calldll32);
  registry.set("STRPTR", strptr);
  registry.set("DYNACALL1", dynacall1);
}

}  // namespace qv
