// What a server does when fired, by its type: networks, system lists and events.
#include "qv/server_types.hpp"

#include <array>

#include "qv/dispatch.hpp"
#include "qv/runtime.hpp"
#include "qv/text.hpp"
#include "qv/record_access.hpp"

namespace qv {

namespace {

// The position decides the type number: qv_sertype returns the index plus one, so "PROCEDURE"
// gives 1 and "NETWORK" gives 5. The order must agree with the server_type constants that
// qv_syswork switches on.
constexpr std::array<std::string_view, 13> kTypeNames = {
    "PROCEDURE", "CLASS", "SLAVE", "MASTER", "NETWORK", "CONNECTION", "DATA",
    "CODE",      "VETO",  "SUPER DATA", "SUPER CODE", "SUPER VETO", "VELMORA"};

// Handler address of each system event, list 1 first.
constexpr std::array<std::string_view, kSystemEventCount> kHandlerAddresses = {
    "Circuits\\networks_data_events\\Atoms_Events\\atom_open",
    "Circuits\\networks_data_events\\Atoms_Events\\atom_close",
    "Circuits\\networks_data_events\\Shells_Events\\shell_open",
    "Circuits\\networks_data_events\\Shells_Events\\shell_close",
    "Circuits\\networks_data_events\\SubShells_Events\\subshell_open",
    "Circuits\\networks_data_events\\SubShells_Events\\subshell_close",
    "Circuits\\networks_data_events\\SubShells_Events\\electron_add",
    "Circuits\\networks_data_events\\SubShells_Events\\electron_delete",
    "Circuits\\networks_data_events\\SubShells_Events\\electron_read",
    "Circuits\\networks_data_events\\SubShells_Events\\electron_change",
    "Circuits\\networks_data_events\\Vessels_Events\\vessel_open",
    "Circuits\\networks_data_events\\Vessels_Events\\vessel_close",
    "Circuits\\networks_data_events\\Reactions_Events\\Reaction_open",
    "Circuits\\networks_data_events\\Reactions_Events\\Reaction_close",
    "Circuits\\networks_Code_events\\Circuit_Events\\Circuit_Start",
    "Circuits\\networks_Code_events\\Circuit_Events\\Circuit_end",
    "Circuits\\networks_Code_events\\Branch_Events\\Branch_Start",
    "Circuits\\networks_Code_events\\Branch_Events\\Branch_end",
    "Circuits\\networks_Code_events\\Resistances_Events\\Resistance_Start",
    "Circuits\\networks_Code_events\\Resistances_Events\\Resistance_end",
    "Circuits\\networks_veto_events\\Veto_Events\\Veto_request",
    "Circuits\\networks_veto_events\\Veto_Events\\Veto_accepted",
    "Circuits\\networks_veto_events\\Veto_Events\\Veto_refused",
};

// Both ends are included and count system lists from 1, so list n belongs to kHandlerAddresses[n -
// 1].
struct EventRange {
  std::size_t first;
  std::size_t last;
};
constexpr EventRange kDataEvents{1, 14};
constexpr EventRange kCodeEvents{15, 20};
constexpr EventRange kVetoEvents{21, 23};

constexpr std::array<std::size_t, 4> kPendingSetupSlots = {slot::kPendingData, slot::kPendingCode,
                                                            slot::kPendingVeto, slot::kPendingSystem};

// System list n; a number outside 1 to 23 addresses no list, which is a run-time error.
Array& system_list(Runtime& rt, const Value& number) {
  // The checks run from left to right, so the element is read only once has(n) has confirmed that
  // it exists.
  Array& lists = rt.table(Global::SystemLists);
  const std::int64_t n = number.integer();
  if (!number.is_number() || !lists.has(n) || !lists[static_cast<std::size_t>(n)].is_array())
    rt.fail(bound_error("QV_SSSYS"));
  return *lists[static_cast<std::size_t>(n)].array();
}

// Adds one entry per event through qv_sysadd, which also stores the active server. Type and
// network are read once, before the loop. For kDataEvents the loop puts address 0 into list 1 and
// ends with address 13 in list 14. The network comes from kCurrentNetwork, so it must be set
// before handlers are registered.
void register_handlers(Runtime& rt, EventRange range) {
  const Value type = qv_sertype(rt);
  const Value network = rt.sysmem(slot::kCurrentNetwork);
  for (std::size_t n = range.first; n <= range.last; ++n)
    qv_sysadd(rt, std::vector<Value>{static_cast<std::int64_t>(n), kHandlerAddresses[n - 1], type, network});
}

// The first network with a member named like the active server, or nullptr.
const Array* network_of_active_server(Runtime& rt) {
  // qv_sername already returns a trimmed, upper-case key, so only the member names still need
  // lookup_key before the comparison. The result points at a row of the Networks table and owns
  // nothing.
  const std::string me = qv_sername(rt).text();
  for (const Value& net : rt.table(Global::Networks).items()) {
    Array* n = row_with(net, net_record::kMembers);
    if (!n) continue;
    const ArrayRef& members = n->at(net_record::kMembers).array();
    if (!members) continue;
    for (const Value& member : members->items()) {
      const ArrayRef& m = member.array();
      if (m && !m->empty() && lookup_key(m->at(net_member::kName).text()) == me) return n;
    }
  }
  return nullptr;
}

// Calls the function named in each filled slot. The called function may make another server
// active, so the earlier one is put back before the next slot is handled. Emptying the slot keeps
// the same setup from running again for the next network.
void run_pending_setups(Runtime& rt) {
  for (std::size_t s : kPendingSetupSlots) {
    const std::string function = rt.sysmem(s).text();
    if (function.empty()) continue;
    const std::int64_t remembered = rt.active_server();
    rt.call(function, {});
    rt.set_active_server(remembered);
    rt.set_sysmem(s, "");
  }
}

// substr stops at the end of a short text, so a text shorter than the prefix simply compares
// unequal, and an empty prefix matches everything.
bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

// The stored type is trimmed and upper-cased first, so " Network " still gives 5. A name that is
// not in the table gives kOther.
Value qv_sertype(Runtime& rt, Args) {
  const std::string name = lookup_key(rt.active_server_record()[server::kType].text());
  for (std::size_t i = 0; i < kTypeNames.size(); ++i)
    if (name == kTypeNames[i]) return static_cast<std::int64_t>(i + 1);
  return server_type::kOther;
}

Value qv_sername(Runtime& rt, Args) { return lookup_key(rt.active_server_record()[server::kName].text()); }

Value qv_sereigen(Runtime& rt, Args) { return rt.active_server_record()[server::kEigenvalue]; }

// Dispatches on the type number. The data, code and veto types only register their handlers and
// return false, while every other type returns true, whether or not it had work to do here.
Value qv_syswork(Runtime& rt, Args) {
  const std::int64_t type = qv_sertype(rt).integer();
  switch (type) {
    case server_type::kNetwork:
      // The network must exist and be the current one before the pending setups run, because
      // handlers they register take their network from kCurrentNetwork.
      qv_snewnet(rt);
      run_pending_setups(rt);
      return true;
    case server_type::kData:
    case server_type::kSuperData:
      register_handlers(rt, kDataEvents);
      return false;
    case server_type::kCode:
    case server_type::kSuperCode:
      register_handlers(rt, kCodeEvents);
      return false;
    case server_type::kVeto:
    case server_type::kSuperVeto:
      register_handlers(rt, kVetoEvents);
      return false;
    case server_type::kVelmora:
      register_handlers(rt, kDataEvents);
      register_handlers(rt, kCodeEvents);
      register_handlers(rt, kVetoEvents);
      return false;
    default:
      // Only the types from kProcedure through kMaster join the current network as members; the
      // rest fall through without being recorded.
      if (type >= server_type::kProcedure && type <= server_type::kMaster)
        qv_saser(rt, std::vector<Value>{qv_sername(rt), type, qv_sereigen(rt)});
      return true;
  }
}

// The active server becomes the first member of its own network, which lets
// network_of_active_server find the network from that server too. From here on, qv_saser and
// register_handlers work with the new network.
Value qv_snewnet(Runtime& rt, Args) {
  const Value name = qv_sername(rt);
  ArrayRef members = Array::make();
  members->push(record({name, server_type::kNetwork, qv_sereigen(rt)}));
  // Readers index this record through net_record, so the order of name, type and members has to
  // stay in step with those constants.
  rt.table(Global::Networks).push(record({name, rt.sysmem(slot::kNetworkType), Value(members)}));
  rt.set_sysmem(slot::kCurrentNetwork, name);
  return {};
}

// Takes name, type and eigenvalue, and does nothing while no network is current. The walk goes
// through the whole table, so the member is added to each network whose trimmed, upper-case name
// equals the current one.
Value qv_saser(Runtime& rt, Args args) {
  const std::string current = lookup_key(rt.sysmem(slot::kCurrentNetwork).text());
  if (rt.sysmem(slot::kCurrentNetwork).text().empty()) return {};
  for (const Value& net : rt.table(Global::Networks).items()) {
    Array* n = row_with(net, net_record::kMembers);
    if (!n || lookup_key(n->at(net_record::kName).text()) != current) continue;
    const ArrayRef& members = n->at(net_record::kMembers).array();
    if (members) members->push(record({arg(args, 1), arg(args, 2), arg(args, 3)}));
  }
  return {};
}

Value qv_getnetname(Runtime& rt, Args) {
  const Array* net = network_of_active_server(rt);
  return net ? net->at(net_record::kName) : Value("");
}

Value qv_getnettype(Runtime& rt, Args) {
  const Array* net = network_of_active_server(rt);
  return net ? net->at(net_record::kType) : Value();
}

Value qv_srdata(Runtime& rt, Args) {
  register_handlers(rt, kDataEvents);
  return {};
}

Value qv_srcode(Runtime& rt, Args) {
  register_handlers(rt, kCodeEvents);
  return {};
}

Value qv_srveto(Runtime& rt, Args) {
  register_handlers(rt, kVetoEvents);
  return {};
}

// Takes list number, address, type and network. The active server is stored as the fourth field so
// that qv_sysrun can switch to it before calling the handler. Nothing checks for duplicates: an
// entry added twice runs twice.
Value qv_sysadd(Runtime& rt, Args args) {
  system_list(rt, arg(args, 1)).push(record({arg(args, 2), arg(args, 3), arg(args, 4), rt.active_server()}));
  return {};
}

// Removes entries from one list. Address and network are compared as prefixes, with case and
// blanks significant, while the type must be identical. A shorter address or network therefore
// removes more entries, and an empty one places no limit.
Value qv_sysdel(Runtime& rt, Args args) {
  Array& list = system_list(rt, arg(args, 1));
  const std::string& address = arg(args, 2).text();
  const Value& type = arg(args, 3);
  const std::string& network = arg(args, 4).text();
  // Walk down so a removal never skips the entry that moves into its place.
  for (std::size_t i = list.size(); i >= 1; --i) {
    Array* e = row_with(list[i], system_entry::kServer);
    if (!e) continue;
    if (starts_with(e->at(system_entry::kAddress).text(), address) &&
        e->at(system_entry::kServerType).identical(type) &&
        starts_with(e->at(system_entry::kNetwork).text(), network))
      list.erase(i);
  }
  return {};
}

// Calls, in list order, the handlers registered for the active server's network and returns the
// answer of the last one called. The result is true when system events are off or no entry
// matches. The list number is checked first, so a bad one fails even with events off.
Value qv_sysrun(Runtime& rt, Args args) {
  Array& list = system_list(rt, arg(args, 1));
  bool result = true;
  if (!rt.sysmem(slot::kSystemEventsOn).logical()) return result;
  // Resolved before the loop, while the firing server is still active; inside the loop the active
  // server changes with each handler.
  const std::string network = lookup_key(qv_getnetname(rt).text());
  // The size is read again on each pass, so entries a handler appends to this list are reached as
  // well.
  for (std::size_t i = 1; i <= list.size(); ++i) {
    // Holding a reference of its own keeps the entry alive even if the handler removes it from the
    // list.
    const ArrayRef e = list[i].array();
    if (!e || e->size() < system_entry::kServer || lookup_key(e->at(system_entry::kNetwork).text()) != network)
      continue;
    const std::int64_t remembered = rt.active_server();
    // The handler runs as the server that registered it, and the firing server is restored right
    // after the call.
    rt.set_active_server(e->at(system_entry::kServer).integer());
    const std::string address = e->at(system_entry::kAddress).text();
    call_resistance(rt, address);
    rt.set_active_server(remembered);
    // The answer is read and then set back to true, so a handler that leaves the slot alone
    // answers true whatever the one before it said.
    result = rt.sysmem(slot::kHandlerAnswer).logical();
    rt.set_sysmem(slot::kHandlerAnswer, true);
  }
  return result;
}

Value qv_smsr(Runtime& rt, Args args) {
  rt.active_server_record().set(server::kStartResistance, arg(args, 1));
  return {};
}

void register_server_type_operations(FunctionRegistry& registry) {
  // Returns a function that writes one fixed logical into one slot. Slot and value are captured by
  // copy because the returned function outlives this call.
  auto set_slot = [](std::size_t s, bool v) {
    return [s, v](Runtime& rt, Args) -> Value {
      rt.set_sysmem(s, v);
      return {};
    };
  };
  const std::pair<const char*, Value (*)(Runtime&, Args)> operations[] = {
      {"QV_SERTYPE", qv_sertype},     {"QV_SERNAME", qv_sername},     {"QV_SEREIGEN", qv_sereigen},
      {"QV_SYSWORK", qv_syswork},     {"QV_SNEWNET", qv_snewnet},     {"QV_SASER", qv_saser},
      {"QV_GETNETNAME", qv_getnetname}, {"QV_GETNETTYPE", qv_getnettype}, {"QV_SRDATA", qv_srdata},
      {"QV_SRCODE", qv_srcode},       {"QV_SRVETO", qv_srveto},       {"QV_SYSADD", qv_sysadd},
      {"QV_SYSDEL", qv_sysdel},       {"QV_SYSRUN", qv_sysrun},       {"QV_SMSR", qv_smsr},
  };
  for (const auto& [name, function] : operations) registry.set(name, function);
  registry.set("QV_SYSON", set_slot(slot::kSystemEventsOn, true));
  registry.set("QV_SYSOFF", set_slot(slot::kSystemEventsOn, false));
  registry.set("QV_SFON", set_slot(slot::kHandlerAnswer, true));
  registry.set("QV_SFOFF", set_slot(slot::kHandlerAnswer, false));
  registry.set("QV_SYSSTATUS", [](Runtime& rt, Args) -> Value { return rt.sysmem(slot::kSystemEventsOn).logical(); });
}

}  // namespace qv
