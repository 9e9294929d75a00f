// The values wait in SystemMemory until the server's system work uses them.
#include "qv/pending_functions.hpp"

#include "qv/function_registry.hpp"
#include "qv/records.hpp"
#include "qv/runtime.hpp"

namespace qv {

namespace {

template <std::size_t pending_slot>
Value set_pending(Runtime& rt, Args args) {
  rt.set_sysmem(pending_slot, arg(args, 1));
  return {};
}

}  // namespace

void register_pending_function_operations(FunctionRegistry& registry) {
  registry.set("QV_SETDS", set_pending<slot::kPendingData>);
  registry.set("QV_SETCS", set_pending<slot::kPendingCode>);
  registry.set("QV_SETVS", set_pending<slot::kPendingVeto>);
  registry.set("QV_SETSS", set_pending<slot::kPendingSystem>);
}

}  // namespace qv
