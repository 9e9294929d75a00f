// Declaring and using connections; the partner side's questions and answers.
#include "qv/connections.hpp"

#include <optional>

#include "qv/channel_delivery.hpp"
#include "qv/records.hpp"
#include "qv/connection_routing.hpp"
#include "qv/dispatch.hpp"
#include "qv/exchange_table_fields.hpp"
#include "qv/exchange_tables.hpp"
#include "qv/record_access.hpp"
#include "qv/function_registry.hpp"
#include "qv/newest_record.hpp"
#include "qv/runtime.hpp"
#include "qv/table_layer.hpp"
#include "qv/text.hpp"
#include "qv/trace_screen.hpp"
#include "qv/vetos_channels.hpp"

namespace qv {

namespace {

using exchange_tables::kMessageFile;
// Kept in the order of QV_SCC's four arguments, which are paired with these fields by position.
constexpr std::size_t kHandleFields[] = {connection::kHandleAtom, connection::kHandleShell,
                                         connection::kHandleSubshell, connection::kHandleVariable};

// The declaring operations ask this first and change nothing outside the section.
bool in_connection_section(Runtime& rt) { return rt.flag(Global::Flag3) == mode::kConnectionSection; }

// --- finding partners and their vetos ------------------------------------------------------------

std::optional<std::int64_t> server_where(Runtime& rt, auto matches) {
  const Array& servers = rt.table(Global::Servers);
  for (std::size_t i = 1; i <= servers.size(); ++i) {
    const Array* s = rt.server_record(static_cast<std::int64_t>(i));
    if (s && matches(s->at(server::kName).text())) return static_cast<std::int64_t>(i);
  }
  return std::nullopt;
}

// CCONNECT finds a partner by its trimmed, upper-cased name; the sends by prefix.
std::optional<std::int64_t> partner_by_name(Runtime& rt, const Value& entry) {
  const std::string wanted = lookup_key(entry.text());
  return server_where(rt, [&](const std::string& name) { return lookup_key(name) == wanted; });
}

// The first match in table order wins: "NODE1" finds "NODE10" if that server comes earlier.
std::optional<std::int64_t> partner_by_prefix(Runtime& rt, const Value& entry) {
  const std::string wanted = upper(entry.text());
  return server_where(rt, [&](const std::string& name) { return upper(name).starts_with(wanted); });
}

// The partner must be a position returned by server_where, which passes over missing server
// records; the record is used here without a check.
std::string receive_veto(Runtime& rt, std::int64_t partner) {
  return last_veto_address(rt, partner, field(*rt.server_record(partner), server::kReceiveVeto).text());
}

// Runs work with the partner as the active server, then makes the caller active again.
template <class Work>
void as_partner(Runtime& rt, std::int64_t partner, Work work) {
  // Each call keeps its own remembered number, so a veto that itself sends to another server comes
  // back to the right one.
  const std::int64_t remembered = rt.active_server();
  rt.set_active_server(partner);
  work(*rt.server_record(partner));
  rt.set_active_server(remembered);
}

void call_if_set(Runtime& rt, const std::string& address) {
  if (!address.empty()) call_resistance(rt, address);
}

// The partner list of slot 24; empty after an in-process disconnect (slot 24 is then 0).
std::vector<Value> partner_entries(Runtime& rt) {
  // The items are copied, so a veto that connects or disconnects halfway through a send does not
  // disturb the loop over them.
  const ArrayRef& partners = rt.sysmem(slot::kPartners).array();
  return partners ? partners->items() : std::vector<Value>{};
}

// Payloads travel as text, so a number is written out in plain form first.
std::string payload_text(const Value& v) { return v.is_number() ? number_plain(v) : v.text(); }

// --- client side ----------------------------------------------------------------------------------

// Pass 1 of a send: each partner's receive veto, with the arrival kind set.
void call_receive_vetos(Runtime& rt, std::int64_t arrival, const std::string& veto_name) {
  for (const Value& entry : partner_entries(rt)) {
    const auto partner = partner_by_prefix(rt, entry);
    // A name that matches no server is skipped and the remaining partners are still served.
    if (!partner) continue;
    const std::string address = receive_veto(rt, *partner);
    as_partner(rt, *partner, [&](Array& p) {
      // Set before the call, because the veto asks QV_RTCON, QV_RTSD or QV_RTSV what has arrived.
      // The kind stays set after the call.
      p.set(server::kArrivalKind, arrival);
      // Only a veto send writes the name; a data send leaves the previous one in place.
      if (arrival == arrival::kVeto) p.set(server::kLastVeto, veto_name);
      call_if_set(rt, address);
    });
  }
}

// --- partner side ----------------------------------------------------------------------------------

template <std::int64_t kind>
Value arrived(Runtime& rt, Args) {
  return field(rt.active_server_record(), server::kArrivalKind).integer() == kind;
}

// The slot is a template argument, so each registered name gets a plain function of its own that
// needs no extra argument.
template <std::size_t s>
Value sysmem_slot(Runtime& rt, Args) {
  return rt.sysmem(s);
}

// At level 2: writes the answer into QV_R5 of the connect request being handled.
std::string answer_connect_request(Runtime& rt, std::string_view answer) {
  // The table is left open on return and the caller must close it.
  open_exchange_table(rt, kMessageFile);
  TableLayer& tables = rt.service<TableLayer>();
  // This is the record number of the connect request, so it has to be set on the active server
  // before an answer is given.
  const std::int64_t number = rt.active_server_record()[server::kHandledRecord].integer();
  tables.go_to(number);
  write_locked_field(rt, "QV_R5", std::string(answer));
  // Read while the table still stands on the request: QV_R1 is the name of the server that asked.
  return tables.read_field(rt, "QV_R1");
}

void set_requester_accepted(Runtime& rt, bool accepted) {
  // In one process the requester is known only by the sender name that QV_CCONNECT stored.
  const auto requester = partner_by_prefix(rt, rt.sysmem(slot::kSenderName));
  if (requester) {
    if (Array* s = rt.server_record(*requester)) s->set(server::kAccepted, accepted);
  }
}

// Refusing writes the same "FALSE" that the request was sent with, and the server's own
// connections stay untouched.
Value qv_refcon(Runtime& rt, Args) {
  if (!shared_storage(rt)) {
    set_requester_accepted(rt, false);
    return {};
  }
  answer_connect_request(rt, "FALSE");
  close_exchange_table(rt);
  return {};
}

Value accept_and_ignore(Runtime&, Args) { return {}; }

}  // namespace

// In one process, accepting only sets a flag on the requester. With shared storage it writes the
// answer and also takes up the connection on this side.
Value qv_acccon(Runtime& rt, Args) {
  if (!shared_storage(rt)) {
    set_requester_accepted(rt, true);
    return {};
  }
  const std::string requester = answer_connect_request(rt, "TRUE");
  Array& me = rt.active_server_record();
  // Both ends use the number of the request record as the connection number: the requester noted
  // the same one when it appended the record.
  const std::int64_t number = me[server::kHandledRecord].integer();
  if (const ArrayRef& list = me[server::kOpenConnections].array()) list->push(number);
  me.set(server::kCurrentConnection, number);
  // The partner list is replaced by the requester alone, so what this server sends next goes back
  // to it.
  ArrayRef partners = Array::make();
  partners->push(Value(requester));
  rt.set_sysmem(slot::kPartners, partners);
  close_exchange_table(rt);
  return {};
}

// With shared storage the partners are told by a message, and its outcome is not passed on. In one
// process it is enough to clear the two slots.
Value qv_cdisconnect(Runtime& rt, Args) {
  if (shared_storage(rt)) {
    route_shared(rt, ConnectionRequest::Disconnect, "");
    return {};
  }
  rt.set_sysmem(slot::kCurrentConnection, 0);
  rt.set_sysmem(slot::kPartners, 0);
  return {};
}

// Success returns an empty value, not true; false means not accepted or not fully appended. In one
// process there are two passes: every partner's receive veto runs first, and only then is data
// stored.
Value qv_csd(Runtime& rt, Args args) {
  if (!qv_conacc(rt, {}).logical()) return false;
  const std::string d = payload_text(arg(args, 1));
  if (shared_storage(rt)) {
    // A message that could not be appended is a false result.
    return route_shared(rt, ConnectionRequest::Data, d) ? Value() : Value(false);
  }
  call_receive_vetos(rt, arrival::kData, "");
  for (const Value& entry : partner_entries(rt)) {
    const auto partner = partner_by_prefix(rt, entry);
    if (!partner) continue;
    // The outcome is not looked at: a partner whose input channel cannot be resolved stores
    // nothing, and the others still get their data.
    as_partner(rt, *partner, [&](Array&) { store_in_input_channel(rt, *partner, d); });
  }
  return {};
}

// Works like QV_CSD, but the second pass calls the named veto in each partner instead of storing
// data.
Value qv_csv(Runtime& rt, Args args) {
  if (!qv_conacc(rt, {}).logical()) return false;
  const std::string v = payload_text(arg(args, 1));
  if (shared_storage(rt)) {
    // A message that could not be appended is a false result.
    return route_shared(rt, ConnectionRequest::Veto, v) ? Value() : Value(false);
  }
  call_receive_vetos(rt, arrival::kVeto, v);
  for (const Value& entry : partner_entries(rt)) {
    const auto partner = partner_by_prefix(rt, entry);
    if (!partner) continue;
    // Looked up per partner, so one name can lead to a different address in each; an empty address
    // calls nothing.
    const std::string address = last_veto_address(rt, *partner, v);
    as_partner(rt, *partner, [&](Array&) { call_if_set(rt, address); });
  }
  return {};
}

// With shared storage the answer is always true, so sends do not wait for the partner's reply. In
// one process it is the flag the partner sets with QV_ACCCON or QV_REFCON.
Value qv_conacc(Runtime& rt, Args) {
  if (shared_storage(rt)) return true;
  return rt.active_server_record()[server::kAccepted].logical();
}

Value qv_cconnect(Runtime& rt, Args) {
  const Array& connections = rt.table(Global::Connections);
  // This slot holds a row of the connections table, chosen by QV_SCC. The server field of the same
  // name holds a record number of the message table, so the two must not be mixed.
  const std::int64_t r = rt.sysmem(slot::kCurrentConnection).integer();
  // No current connection, or a row that does not exist: nothing to open.
  if (!connections.has(r) || !connections[static_cast<std::size_t>(r)].is_array()) return {};
  const Array& c = *connections[static_cast<std::size_t>(r)].array();
  // A row too short to have a partner list gives an empty value, and the loop below then has
  // nobody to call.
  rt.set_sysmem(slot::kPartners, c.size() >= connection::kPartners ? c[connection::kPartners] : Value());
  Array& me = rt.active_server_record();
  // Filled before any partner is called, since the partner's veto reads them through QV_GSSNAME,
  // QV_GSSTYPE and QV_GSSEV, and its answer finds the requester by the name.
  rt.set_sysmem(slot::kSenderName, me[server::kName]);
  rt.set_sysmem(slot::kSenderType, me[server::kType]);
  rt.set_sysmem(slot::kSenderEigenvalue, me[server::kEigenvalue]);
  if (shared_storage(rt)) {
    route_shared(rt, ConnectionRequest::Connect, "");
    return {};
  }
  for (const Value& entry : partner_entries(rt)) {
    const auto partner = partner_by_name(rt, entry);
    if (!partner) continue;
    const std::string address = receive_veto(rt, *partner);
    as_partner(rt, *partner, [&](Array& p) {
      p.set(server::kArrivalKind, arrival::kConnect);
      call_if_set(rt, address);
    });
  }
  return {};
}

// Makes the first connection whose four handle names begin with the given ones the current one.
// The search covers the connections of all servers, and when nothing matches the earlier choice
// stays.
Value qv_scc(Runtime& rt, Args args) {
  const Array& connections = rt.table(Global::Connections);
  for (std::size_t i = 1; i <= connections.size(); ++i) {
    Array* c = row_with(connections[i], connection::kFieldCount);
    if (!c) continue;
    bool match = true;
    for (std::size_t k = 0; k < std::size(kHandleFields) && match; ++k) {
      const Value& field = c->at(kHandleFields[k]);
      // A field holding a number, like the zeros in a new row, never matches.
      match = field.is_text() && upper(field.text()).starts_with(upper(arg(args, k + 1).text()));
    }
    if (match) {
      // The row's position is stored, not its id, because QV_CCONNECT uses it as an index.
      rt.set_sysmem(slot::kCurrentConnection, static_cast<std::int64_t>(i));
      return true;
    }
  }
  return false;
}

// Adds to the newest connection of the active server, so QV_NEWCONNECTION has to come first and
// each call adds one partner.
Value qv_conserver(Runtime& rt, Args args) {
  if (!in_connection_section(rt)) return {};
  Array& c = newest_of_active_server(rt, kConnectionKind);
  if (const ArrayRef& partners = c[connection::kPartners].array()) partners->push(arg(args, 1));
  return {};
}

Value qv_conset(Runtime& rt, Args args) {
  if (!in_connection_section(rt)) return {};
  set_connection_setting(rt, arg(args, 1), arg(args, 2));
  return {};
}

Value qv_contype(Runtime& rt, Args args) {
  if (in_connection_section(rt)) newest_of_active_server(rt, kConnectionKind).set(connection::kType, arg(args, 1));
  return {};
}

Value qv_newconnection(Runtime& rt, Args args) {
  if (!in_connection_section(rt)) return {};
  Array& owner = rt.active_server_record();
  // Ids count per server, while rows count over all servers: the first connection of a second
  // server may be row 3 and still have id 1.
  const std::int64_t id = owner[server::kConnectionCount].integer() + 1;
  owner.set(server::kConnectionCount, id);
  // Each row gets a fresh array for its partners; a shared one would mix the partners of different
  // connections.
  rt.table(Global::Connections)
      .push(record({rt.active_server(), id, arg(args, 1), 0, 0, 0, 0, 0, 0, 0, 0, 0, Value(Array::make())}));
  show_trace_screen(rt, " Creating New CONNECTION...",
                    {{" CONNECTION NAME       : ", arg(args, 1)}, {" CONNECTION ID         : ", id}});
  return {};
}

void register_connection_operations(FunctionRegistry& registry) {
  const std::pair<const char*, Value (*)(Runtime&, Args)> operations[] = {
      {"QV_NEWCONNECTION", qv_newconnection},
      {"QV_CONTYPE", qv_contype},
      {"QV_CONSET", qv_conset},
      {"QV_CONSERVER", qv_conserver},
      {"QV_SCC", qv_scc},
      {"QV_CCONNECT", qv_cconnect},
      {"QV_CSV", qv_csv},
      {"QV_CSD", qv_csd},
      {"QV_CDISCONNECT", qv_cdisconnect},
      {"QV_CONACC", qv_conacc},
      {"QV_RTCON", arrived<arrival::kConnect>},
      {"QV_RTSD", arrived<arrival::kData>},
      {"QV_RTSV", arrived<arrival::kVeto>},
      {"QV_GSSNAME", sysmem_slot<slot::kSenderName>},
      {"QV_GSSTYPE", sysmem_slot<slot::kSenderType>},
      {"QV_GSSEV", sysmem_slot<slot::kSenderEigenvalue>},
      {"QV_ACCCON", qv_acccon},
      {"QV_REFCON", qv_refcon},
  };
  for (const auto& [name, function] : operations) registry.set(name, function);
  // These names are registered so that calls to them succeed; they do nothing and return an empty
  // value.
  for (const char* name : {"QV_SIC", "QV_CBT", "QV_CET", "QV_CSIC", "QV_CSOC", "QV_CCPF", "QV_CCGF", "QV_GVDEC"})
    registry.set(name, accept_and_ignore);
}

// Gives other C++ code the answer of QV_RTCON for the active server without going through the
// registry.
bool connect_request_arrived(Runtime& rt) { return arrived<arrival::kConnect>(rt, {}).logical(); }

}  // namespace qv
