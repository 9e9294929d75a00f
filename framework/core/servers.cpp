// QV_ON and the declarations of servers, circuits, branches and branch resistances.
#include "qv/servers.hpp"
#include "qv/newest_record.hpp"
#include "qv/runtime.hpp"
#include "qv/text.hpp"
#include "qv/trace_screen.hpp"

namespace qv {

namespace {

ArrayRef empty_list() { return Array::make(); }

// Initial SystemMemory, slot by slot; lists are created fresh for every runtime.
ArrayRef initial_system_memory() {
  // Slots count from 1. All of them first become 0, and the lines below overwrite those that start
  // otherwise, so a slot without a line of its own starts as the number 0.
  ArrayRef mem = Array::of_size(slot::kCount);
  auto put = [&](std::size_t s, Value v) { mem->set(s, std::move(v)); };
  for (std::size_t s = 1; s <= slot::kCount; ++s) put(s, Value(0));
  put(slot::kDomain, empty_list());
  put(slot::kOpenVdfName, "");
  put(slot::kNextArea, 1);
  put(slot::kVdfFields, empty_list());
  put(slot::kPartners, empty_list());
  for (std::size_t s : {slot::kSenderName, slot::kSenderType, slot::kSenderEigenvalue}) put(s, "");
  put(slot::kStorageLevel, 1);
  put(slot::kStoragePath, "");
  // With system events off, qv_sysrun returns true without calling a handler until QV_SYSON
  // switches them on.
  put(slot::kSystemEventsOn, false);
  put(slot::kCurrentNetwork, "");
  put(slot::kHandlerAnswer, true);
  for (std::size_t s : {slot::kPendingData, slot::kPendingCode, slot::kPendingVeto, slot::kPendingSystem}) put(s, "");
  put(slot::kSavedTable, "");
  put(slot::kExchangeOpen, false);
  put(slot::kExchangeAlias, "");
  put(slot::kExchangeRunning, false);
  put(slot::kSocketLayer, false);
  put(slot::kAccessPointBound, false);
  put(slot::kVesselAtoms, empty_list());
  // This loop needs the slots from kReactionVessels to kReactionSubshells to be consecutive; a
  // slot placed between them would also become a list.
  for (std::size_t s = slot::kReactionVessels; s <= slot::kReactionSubshells; ++s) put(s, empty_list());
  return mem;
}

// The values are positional and are read through the server constants, so inserting one shifts all
// that follow. The count fields must start as numbers because bump adds to them.
ArrayRef new_server_record(const Value& name, const Value& type, const Value& eigenvalue) {
  return record({name, type, eigenvalue, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, false, false, 1, 0, 0, "", false, "",
                 "", 0, "", 0, 0, Value(empty_list()), 0, true, "", 0, 0, "", 0, false, ""});
}

// Adds one to a count field of the active server and returns the new count.
std::int64_t bump(Array& server_record, std::size_t field) {
  // The new count doubles as the id of the item being declared: a field holding 0 becomes 1, and
  // the first item gets id 1.
  std::int64_t n = server_record[field].integer() + 1;
  server_record.set(field, n);
  return n;
}

Array& last_veto(Runtime& rt) {
  Array& vetos = rt.table(Global::Vetos);
  // Both an empty table and a last row that is not an array end in a bound error, so the
  // dereference below has an array to work on.
  if (vetos.empty() || !vetos.back().is_array()) rt.fail(bound_error("QV_VETOS"));
  return *vetos.back().array();
}

}  // namespace

// Puts the runtime into its starting state by replacing the globals, which drops servers,
// declarations and registered handlers from before. It has to run before the other operations
// here, since they expect these tables to exist.
Value qv_on(Runtime& rt, Args) {
  rt.set_global(Global::Visible, false);
  rt.set_global(Global::Servers, empty_list());
  // No server is active until qv_newserver stores a row number, and those start at 1.
  rt.set_global(Global::ActiveServer, 0);
  for (Global g : {Global::Flag, Global::Flag2, Global::Flag3}) rt.set_global(g, 0);
  for (Global g : {Global::Resistances, Global::Atoms, Global::Shells, Global::Subshells, Global::Vars,
                   Global::Vessels, Global::VesselAtoms, Global::Reactions, Global::ReactionItems, Global::Circuits,
                   Global::Branches, Global::BranchResistances, Global::Vetos, Global::Channels,
                   Global::Connections})
    rt.set_global(g, empty_list());
  rt.set_global(Global::SystemMemory, initial_system_memory());
  ArrayRef lists = Array::make();
  // One list per system event, which makes the numbers 1 to kSystemEventCount valid for
  // system_list.
  for (std::size_t i = 0; i < kSystemEventCount; ++i) lists->push(empty_list());
  rt.set_global(Global::SystemLists, lists);
  for (Global g : {Global::Networks, Global::VdfDefinitions, Global::Areas, Global::Idle, Global::Classes,
                   Global::Objects, Global::AccessPoints, Global::StepResistances, Global::StepGoals,
                   Global::StepSteps})
    rt.set_global(g, empty_list());
  return {};
}

// A server is identified by its row number in the Servers table: after the third push the active
// server is 3. The new server stays active when the call returns, so the declarations that follow
// belong to it.
Value qv_newserver(Runtime& rt, Args args) {
  const Value& name = arg(args, 1);
  const Value& type = arg(args, 2);
  const Value& eigenvalue = arg(args, 3);
  Array& servers = rt.table(Global::Servers);
  servers.push(new_server_record(name, type, eigenvalue));
  // This comes before the storage hook, which therefore already finds the new server active.
  rt.set_active_server(static_cast<std::int64_t>(servers.size()));

  if (rt.sysmem(slot::kStorageLevel).integer() == storage_level::kShared) {
    const auto& enter = rt.seams().storage.enter_server;
    // The hook is optional; without one, a server under shared storage is created with no further
    // step.
    if (enter) enter(rt, name.text(), type.text(), eigenvalue.text());
  }

  show_trace_screen(rt, " Creating New Server...",
                    {{" SERVER NAME                : ", name},
                     {" SERVER TYPE                : ", type},
                     {" SERVER EIGENVALUE          : ", eigenvalue},
                     {" ATOMS NUMBER               : ", 0},
                     {" SHELLS NUMBER              : ", 0},
                     {" SUBSHELLS NUMBER           : ", 0},
                     {" ELECTRONS NUMBER           : ", 0},
                     {" VESSELS NUMBER             : ", 0},
                     {" REACTIONS NUMBER           : ", 0},
                     {" CIRCUITS NUMBER            : ", 0},
                     {" BRANCHES NUMBER            : ", 0},
                     {" RESISTANCES NUMBER         : ", 0},
                     {" VETOS NUMBER               : ", 0},
                     {" CHANNELS NUMBER            : ", 0},
                     {" CONNECTIONS NUMBER         : ", 0}});
  return {};
}

// Flag3 decides what the call means. In a circuit section it declares a circuit with the next id
// of the active server; in a veto section it stores the name in that server's newest veto. In
// other sections it does nothing.
Value qv_newcircuit(Runtime& rt, Args args) {
  const Value& name = arg(args, 1);
  const int section = rt.flag(Global::Flag3);
  if (section == mode::kCircuitSection) {
    Array& owner = rt.active_server_record();
    const std::int64_t id = bump(owner, server::kCircuitCount);
    rt.table(Global::Circuits).push(record({rt.active_server(), id, name, "", "OFF"}));
    show_trace_screen(rt, " Creating New CIRCUIT...",
                      {{" CIRCUIT NAME       : ", name}, {" CIRCUIT ID         : ", id}});
  } else if (section == mode::kVetoSection) {
    newest_of_active_server(rt, kVetoKind).set(veto::kCircuit, name);
  }
  return {};
}

// Follows the same two sections as qv_newcircuit. A branch belongs to the circuit declared last,
// so circuits must be declared before their branches.
Value qv_newbranch(Runtime& rt, Args args) {
  const Value& name = arg(args, 1);
  const int section = rt.flag(Global::Flag3);
  if (section == mode::kCircuitSection) {
    Array& owner = rt.active_server_record();
    const std::int64_t id = bump(owner, server::kBranchCount);
    // The branch count is not reset for a new circuit. If circuit 1 has branches 1 and 2, the
    // first branch of circuit 2 is stored with circuit 2 and id 3.
    rt.table(Global::Branches)
        .push(record({rt.active_server(), owner[server::kCircuitCount], id, name, 0, "OFF"}));
    show_trace_screen(rt, " Creating New BRANCH...",
                      {{" BRANCH NAME       : ", name}, {" BRANCH ID         : ", id}});
  } else if (section == mode::kVetoSection) {
    newest_of_active_server(rt, kVetoKind).set(veto::kBranch, name);
  }
  return {};
}

Value qv_nresis(Runtime& rt, Args args) {
  const Value& name = arg(args, 1);
  const int section = rt.flag(Global::Flag3);
  if (section == mode::kCircuitSection) {
    Array& owner = rt.active_server_record();
    const std::int64_t id = bump(owner, server::kResistanceCount);
    // The current circuit and branch counts serve as owner ids, which ties the resistance to the
    // circuit and branch declared last. Its own id also runs on across branches.
    rt.table(Global::BranchResistances)
        .push(record({rt.active_server(), owner[server::kCircuitCount], owner[server::kBranchCount], id, name}));
    show_trace_screen(rt, " Creating New RESISTANCE...",
                      {{" RESISTANCE NAME       : ", name}, {" RESISTANCE ID         : ", id}});
  } else if (section == mode::kVetoSection) {
    last_veto(rt).set(veto::kResistance, name);
  }
  return {};
}

Value qv_esares(Runtime& rt, Args args) {
  Array& t = rt.table(Global::StepResistances);
  t.push(record({arg(args, 1), arg(args, 2)}));
  // The new size is the row number of the record just added, counted from 1, and serves the caller
  // as its handle. qv_esagoal and qv_esastep answer in the same way.
  return static_cast<std::int64_t>(t.size());
}

Value qv_esagoal(Runtime& rt, Args args) {
  Array& t = rt.table(Global::StepGoals);
  t.push(record({arg(args, 1), arg(args, 2)}));
  return static_cast<std::int64_t>(t.size());
}

Value qv_esastep(Runtime& rt, Args args) {
  Array& t = rt.table(Global::StepSteps);
  t.push(record({arg(args, 1), arg(args, 2), arg(args, 3), arg(args, 4)}));
  return static_cast<std::int64_t>(t.size());
}

}  // namespace qv
