/*
 * Configures and queries the circuits and branches of the active server. While declaring, setters
 * write to the newest record and depend on Flag3. At run time, QV_WCIRCUIT and then QV_WBRANCH
 * store the table position of a chosen record in the server record, and the work operations read
 * or change that record. Further operations set server fields such as shutdown and direction, or
 * return counts and system slots. Most are template instances, bound to their names in the
 * registration table.
 */
#include "qv/circuit_control.hpp"

#include "qv/fire_loop.hpp"
#include "qv/newest_record.hpp"
#include "qv/runtime.hpp"
#include "qv/text.hpp"
#include "qv/record_access.hpp"

namespace qv {

namespace {

// Table positions start at 1, so 0 is free to mean that no work circuit or branch is selected.
constexpr std::int64_t kNone = 0;


// Sets a field of the newest circuit or branch, in the circuit section only.
template <const RecordKind& kind, std::size_t field>
Value set_newest(Runtime& rt, Args args) {
  if (rt.flag(Global::Flag3) == mode::kCircuitSection) newest_of_active_server(rt, kind).set(field, arg(args, 1));
  return {};
}

// One operation serves two sections: it sets the main resistance of the newest circuit in the
// circuit section, and the resistance of the newest veto in the veto section. In other sections it
// does nothing.
Value qv_mresis(Runtime& rt, Args args) {
  const int section = rt.flag(Global::Flag3);
  if (section == mode::kCircuitSection)
    newest_of_active_server(rt, kCircuitKind).set(circuit::kMainResistance, arg(args, 1));
  else if (section == mode::kVetoSection)
    newest_of_active_server(rt, kVetoKind).set(veto::kResistance, arg(args, 1));
  return {};
}

// Wanted and stored names both pass through here, so letter case does not matter: "b1" finds "B1".
std::string switch_key(const Value& name) { return upper(remove_blanks(name.text())); }

// The work circuit's or branch's record, nullptr when none is selected.
Array* work_record(Runtime& rt, std::size_t server_field, Global table) {
  const std::int64_t pos = rt.active_server_record()[server_field].integer();
  if (pos == kNone) return nullptr;
  Array& rows = rt.table(table);
  // A stored position can only be used while the table has an array there; otherwise a bound error
  // naming the table is raised before the row is touched.
  if (!rows.has(pos) || !rows[static_cast<std::size_t>(pos)].is_array()) rt.fail(bound_error(std::string(global_name(table))));
  return rows[static_cast<std::size_t>(pos)].array().get();
}

Array* work_circuit(Runtime& rt) { return work_record(rt, server::kWorkCircuit, Global::Circuits); }
Array* work_branch(Runtime& rt) { return work_record(rt, server::kWorkBranch, Global::Branches); }

// Selects the first circuit of the active server with the wanted name. If none matches, the
// earlier selection stays in force and no error is raised. The work branch is not reset here.
Value qv_wcircuit(Runtime& rt, Args args) {
  const std::string wanted = switch_key(arg(args, 1));
  Array& circuits = rt.table(Global::Circuits);
  for (std::size_t i = 1; i <= circuits.size(); ++i) {
    Array* c = row_with(circuits[i], circuit::kName);
    if (c && c->at(circuit::kServer).integer() == rt.active_server() &&
        switch_key(c->at(circuit::kName)) == wanted) {
      // This is the row's position in the shared table, not the circuit's id: a match in the
      // fourth row stores 4 whatever its id is.
      rt.active_server_record().set(server::kWorkCircuit, static_cast<std::int64_t>(i));
      break;
    }
  }
  return {};
}

Value qv_wbranch(Runtime& rt, Args args) {
  // Without a work circuit this addresses circuit position 0: a run-time error.
  const std::int64_t circuit_pos = rt.active_server_record()[server::kWorkCircuit].integer();
  Array& circuits = rt.table(Global::Circuits);
  if (!circuits.has(circuit_pos)) rt.fail(bound_error("QV_CIRCUITS"));
  // Branches refer to their circuit by id, while the server record holds a position, so the
  // position is translated before the search.
  const std::int64_t circuit_id = circuits[static_cast<std::size_t>(circuit_pos)].array()->at(circuit::kId).integer();
  const std::string wanted = switch_key(arg(args, 1));
  Array& branches = rt.table(Global::Branches);
  for (std::size_t j = 1; j <= branches.size(); ++j) {
    Array* b = row_with(branches[j], branch::kName);
    // The circuit id is part of the match because branches of different circuits may share a name,
    // such as B1. As with circuits, a failed search keeps the earlier work branch.
    if (b && b->at(branch::kServer).integer() == rt.active_server() &&
        b->at(branch::kCircuitId).integer() == circuit_id && switch_key(b->at(branch::kName)) == wanted) {
      rt.active_server_record().set(server::kWorkBranch, static_cast<std::int64_t>(j));
      break;
    }
  }
  return {};
}

// The value is fixed when the template is instantiated and the caller's arguments are ignored.
// QV_SDDOWN and QV_SDUP, for example, differ only in storing 1 or 2 in the direction field.
template <std::size_t server_field, auto value>
Value set_server_field(Runtime& rt, Args) {
  rt.active_server_record().set(server_field, value);
  return {};
}

// Writes to the selected record regardless of Flag3, which is what sets it apart from set_newest.
// Without a selection the call is silently ignored.
template <Array* (*record_of)(Runtime&), std::size_t field>
Value set_work_field(Runtime& rt, Args args) {
  if (Array* r = record_of(rt)) r->set(field, arg(args, 1));
  return {};
}

template <Array* (*record_of)(Runtime&), std::size_t field, const char* text>
Value set_work_switch(Runtime& rt, Args) {
  if (Array* r = record_of(rt)) r->set(field, text);
  return {};
}

// Returns NIL when nothing is selected, so a caller can't tell that case from a field that holds
// NIL.
template <Array* (*record_of)(Runtime&), std::size_t field>
Value get_work_field(Runtime& rt, Args) {
  Array* r = record_of(rt);
  return r ? r->at(field) : Value();
}

// Reads the count kept in the server record instead of counting table rows, so whatever adds a row
// must also raise the count, as declaring a veto does.
template <std::size_t field>
Value server_count(Runtime& rt, Args) {
  return rt.active_server_record()[field];
}

template <std::size_t s>
Value sysmem_slot(Runtime& rt, Args) {
  return rt.sysmem(s);
}

// Keeps QV_MEFIREON callable: the name resolves, and the call returns NIL with no effect.
Value nothing(Runtime&, Args) { return {}; }

// A string literal can't be a template argument, so the two texts are named arrays with static
// storage that set_work_switch can take by pointer.
constexpr char kOn[] = "ON";
constexpr char kOff[] = "OFF";

}  // namespace

Value qv_bpato(Runtime& rt, Args args) { return set_newest<kBranchKind, branch::kParallel>(rt, args); }

void register_circuit_control_operations(FunctionRegistry& registry) {
  const std::pair<const char*, Operation> operations[] = {
      {"QV_MRESIS", qv_mresis},
      {"QV_MSWITCH", set_newest<kCircuitKind, circuit::kSwitch>},
      {"QV_BPATO", qv_bpato},
      {"QV_BSWITCH", set_newest<kBranchKind, branch::kSwitch>},
      {"QV_WCIRCUIT", qv_wcircuit},
      {"QV_EWCIRCUIT", set_server_field<server::kWorkCircuit, kNone>},
      {"QV_SMRES", set_work_field<work_circuit, circuit::kMainResistance>},
      {"QV_SMSON", set_work_switch<work_circuit, circuit::kSwitch, kOn>},
      {"QV_SMSOFF", set_work_switch<work_circuit, circuit::kSwitch, kOff>},
      {"QV_WBRANCH", qv_wbranch},
      {"QV_EWBRANCH", set_server_field<server::kWorkBranch, kNone>},
      {"QV_SSON", set_work_switch<work_branch, branch::kSwitch, kOn>},
      {"QV_SSOFF", set_work_switch<work_branch, branch::kSwitch, kOff>},
      {"QV_SPARALLEL", set_work_field<work_branch, branch::kParallel>},
      {"QV_GBSS", get_work_field<work_branch, branch::kSwitch>},
      {"QV_GPARALLEL", get_work_field<work_branch, branch::kParallel>},
      {"QV_FIREON", qv_fireon},
      {"QV_CVSER", qv_cvser},
      {"QV_SHUTDOWN", set_server_field<server::kShutdown, true>},
      {"QV_RESTART", set_server_field<server::kRestart, true>},
      {"QV_SDDOWN", set_server_field<server::kDirection, std::int64_t{1}>},
      {"QV_SDUP", set_server_field<server::kDirection, std::int64_t{2}>},
      {"QV_SDDU", set_server_field<server::kDirection, std::int64_t{3}>},
      {"QV_SDUD", set_server_field<server::kDirection, std::int64_t{4}>},
      {"QV_MEFIREON", nothing},
      {"QV_GACIRCUIT", sysmem_slot<slot::kFireCircuit>},
      {"QV_GABRANCH", sysmem_slot<slot::kFireBranch>},
      {"QV_GARES", sysmem_slot<slot::kFireResistance>},
      {"QV_AC", server_count<server::kAtomCount>},
      {"QV_SC", server_count<server::kShellCount>},
      {"QV_SSC", server_count<server::kSubshellCount>},
      {"QV_EC", server_count<server::kElectronCount>},
      {"QV_VC", server_count<server::kVesselCount>},
      {"QV_RC", server_count<server::kReactionCount>},
      {"QV_CC", server_count<server::kCircuitCount>},
      {"QV_BC", server_count<server::kBranchCount>},
      {"QV_RESC", server_count<server::kResistanceCount>},
      {"QV_VETOSC", server_count<server::kVetoCount>},
      {"QV_CHC", server_count<server::kChannelCount>},
      {"QV_CONC", server_count<server::kConnectionCount>},
  };
  for (const auto& [name, function] : operations) registry.set(name, function);
}

}  // namespace qv
