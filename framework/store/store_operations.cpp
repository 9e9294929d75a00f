/*
 * Binds the QV_ names to the functions behind them, so that callers can reach the store's
 * operations by name through the FunctionRegistry. A table pairs names with plain function
 * pointers and one loop registers them, while the reaction list operations, whose names are
 * assembled from parts, come from a separate call. The record searches entered here look up
 * QV_GOTOFR, QV_GOTONR and QV_LR by name when they run; those are not in this table and must be
 * registered by then.
 */
#include "qv/store_operations.hpp"

#include "qv/function_registry.hpp"
#include "qv/record_search.hpp"
#include "qv/store_declarations.hpp"
#include "qv/store_domain.hpp"
#include "qv/store_electrons.hpp"
#include "qv/store_lists.hpp"
#include "qv/store_reactions.hpp"
#include "qv/store_transfers.hpp"
#include "qv/store_vessels.hpp"

namespace qv {

void register_store_operations(FunctionRegistry& registry) {
  // Every entry must have this exact signature. Default arguments are not part of a function
  // pointer's type, so a call through the registry has to pass Args explicitly, even when empty.
  const std::pair<const char*, Value (*)(Runtime&, Args)> operations[] = {
      {"QV_NEWATOM", qv_newatom},         {"QV_NEWSHELL", qv_newshell},
      {"QV_NEWSUBSHELL", qv_newsubshell}, {"QV_NEWVAR", qv_newvar},
      {"QV_SELECT", qv_select},           {"QV_GAAN", qv_gaan},
      {"QV_GASN", qv_gasn},               {"QV_GASSN", qv_gassn},
      {"QV_CNELE", qv_cnele},             {"QV_SETDOMAIN", qv_setdomain},
      {"QV_CLOSEDOMAIN", qv_closedomain}, {"QV_AEC", qv_aec},
      {"QV_ENUM", qv_enum},               {"QV_GTFE", qv_gtfe},
      {"QV_GTLE", qv_gtle},               {"QV_GTNE", qv_gtne},
      {"QV_GTPE", qv_gtpe},               {"QV_EID", qv_eid},
      {"QV_ENAME", qv_ename},             {"QV_EVALUE", qv_evalue},
      {"QV_SEVALUE", qv_sevalue},         {"QV_DAE", qv_dae},
      {"QV_DAAE", qv_daae},               {"QV_OEL", qv_oel},
      {"QV_CEL", qv_cel},                 {"QV_AETL", qv_aetl},
      {"QV_DEFL", qv_defl},               {"QV_ADDMARK", qv_addmark},
      {"QV_PUSH", qv_push},               {"QV_POP", qv_pop},
      {"QV_FRONT", qv_front},             {"QV_LOADSUBSHELL", qv_loadsubshell},
      {"QV_UPLOADSUBSHELL", qv_uploadsubshell}, {"QV_COPYTA", qv_copyta},
      {"QV_ACOPYTA", qv_acopyta},         {"QV_MOVETA", qv_moveta},
      {"QV_AMOVETA", qv_amoveta},         {"QV_NEWVESSEL", qv_newvessel},
      {"QV_OVESSEL", qv_ovessel},         {"QV_CVESSEL", qv_cvessel},
      {"QV_GTFAA", qv_gtfaa},             {"QV_GTLAA", qv_gtlaa},
      {"QV_GTNAA", qv_gtnaa},             {"QV_GTPAA", qv_gtpaa},
      {"QV_ANAME", qv_aname},             {"QV_AACOUNT", qv_aacount},
      {"QV_SAA", qv_saa},                 {"QV_NEWREACTION", qv_newreaction},
      {"QV_NEWRITEM", qv_newritem},       {"QV_AR", qv_ar},
      {"QV_UNAR", qv_unar},               {"QV_SEARABOUT", qv_searabout},
      {"QV_SEAROTHER", qv_searother},     {"QV_TAR", qv_tar},
  };
  for (const auto& [name, function] : operations) registry.set(name, function);
  // Adds the 24 names that are generated per item list and so do not appear in the table above.
  register_reaction_item_operations(registry);
}

}  // namespace qv
