/*
 * Binds the names of the core operations to their functions in one registry, then lets circuit
 * control, server types and sequences add their own to it. The functions share one signature,
 * which lets a single table and loop bind them.
 */
#include "qv/core_operations.hpp"
#include "qv/dispatch.hpp"
#include "qv/servers.hpp"

#include "qv/circuit_control.hpp"
#include "qv/function_registry.hpp"
#include "qv/sequence.hpp"
#include "qv/server_types.hpp"

namespace qv {

namespace {
// QV_REPSTART and QV_REPEND are bound to this, so programs that call them run on and get NIL.
Value nothing(Runtime&, Args) { return {}; }
}  // namespace

void register_core_operations(FunctionRegistry& registry) {
  const std::pair<const char*, Value (*)(Runtime&, Args)> operations[] = {
      {"QV_ON", qv_on},           {"QV_NEWSERVER", qv_newserver}, {"QV_NEWCIRCUIT", qv_newcircuit},
      {"QV_NEWBRANCH", qv_newbranch}, {"QV_NRESIS", qv_nresis},   {"QV_ESARES", qv_esares},
      {"QV_ESAGOAL", qv_esagoal}, {"QV_ESASTEP", qv_esastep},     {"QV_NEWR", qv_newr},
      {"QV_GRFUNC", qv_grfunc},   {"QV_CALLR", qv_callr},         {"QV_ADDRES", qv_addres},
      {"QV_DOEVENTS", qv_doevents}, {"QV_SLEEPT", qv_sleept},     {"QV_REPSTART", nothing},
      {"QV_REPEND", nothing},
  };
  for (const auto& [name, function] : operations) registry.set(name, function);
  register_circuit_control_operations(registry);
  register_server_type_operations(registry);
  register_sequence_operations(registry);
}

}  // namespace qv
