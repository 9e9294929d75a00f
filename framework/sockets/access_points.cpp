// QV_DSAP, QV_SSAP and binding: which servers stand for a socket address and port.
#include "qv/function_registry.hpp"
#include "qv/records.hpp"
#include "qv/socket_layer.hpp"
#include "qv/text.hpp"
#include "qv/record_access.hpp"
#include "socket_calls.hpp"
#include "socket_operations.hpp"

namespace qv {

namespace {

constexpr std::string_view kListenCall = "VSL3.LISTEN()";

// Appends without looking for an earlier entry of the same server. qv_ssap stops at its first
// match, so the older entry stays in force.
Value qv_dsap(Runtime& rt, Args args) {
  rt.table(Global::AccessPoints).push(record({arg(args, 1), arg(args, 2), arg(args, 3)}));
  return {};
}

// Puts the address and port of the first access point registered for the server into the socket
// members. Returns false, with the members untouched, when there is none.
Value qv_ssap(Runtime& rt, Args args) {
  const std::string& wanted = arg(args, 1).text();
  for (const Value& row : rt.table(Global::AccessPoints).items()) {
    Array* ap = row_with(row, access_point::kFieldCount);
    if (!ap) continue;
    if (!text_matches(ap->at(access_point::kServerName).text(), wanted, kExactTrimmedRule)) continue;
    // Copies: the writes below may run code that edits the table.
    const Value address = ap->at(access_point::kAddress);
    const Value port = ap->at(access_point::kPort);
    set_member(rt, kAddressMember, address);
    set_member(rt, kPortMember, port);
    return true;
  }
  return false;
}

Value qv_startbind(Runtime& rt, Args) {
  const Value name = rt.active_server_record()[server::kName];
  // A server without an access point has nothing to bind: no listening, and the bound flag is not
  // set.
  if (!qv_ssap(rt, {&name, 1}).logical()) return {};
  // Listening comes after qv_ssap, which has just set the address and port members.
  member(rt, kListenCall);
  rt.set_sysmem(slot::kAccessPointBound, true);
  return {};
}

// Stands behind QV_ENDBIND, so programs can call it without any effect.
Value nothing(Runtime&, Args) { return {}; }

}  // namespace

bool select_access_point(Runtime& rt, const Value& partner) { return qv_ssap(rt, {&partner, 1}).logical(); }

void register_access_point_operations(FunctionRegistry& registry) {
  registry.set("QV_DSAP", qv_dsap);
  registry.set("QV_SSAP", qv_ssap);
  registry.set("QV_STARTBIND", qv_startbind);
  registry.set("QV_ENDBIND", nothing);
}

}  // namespace qv
