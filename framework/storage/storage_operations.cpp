/*
 * Enters the virtual data file functions in the caller's registry, each under its own name in
 * upper case.
 */
#include "qv/storage_operations.hpp"

#include "qv/function_registry.hpp"
#include "qv/virtual_data_files.hpp"

namespace qv {

void register_storage_operations(FunctionRegistry& registry) {
  // Default arguments are not part of a function pointer's type, so a call through these pointers
  // must pass Args explicitly, even when empty.
  const std::pair<const char*, Value (*)(Runtime&, Args)> operations[] = {
      {"QV_NVDF", qv_nvdf},     {"QV_OVDF", qv_ovdf},     {"QV_CVDF", qv_cvdf},
      {"QV_GAVDFNAME", qv_gavdfname}, {"QV_SAREA", qv_sarea}, {"QV_GAANUM", qv_gaanum},
      {"QV_ADDNR", qv_addnr},   {"QV_DELTR", qv_deltr},   {"QV_GOTOFR", qv_gotofr},
      {"QV_GOTOLR", qv_gotolr}, {"QV_GOTONR", qv_gotonr}, {"QV_GOTOPR", qv_gotopr},
      {"QV_GRN", qv_grn},       {"QV_GRC", qv_grc},       {"QV_LR", qv_lr},
      {"QV_UR", qv_ur},
  };
  for (const auto& [name, function] : operations) registry.set(name, function);
}

}  // namespace qv
