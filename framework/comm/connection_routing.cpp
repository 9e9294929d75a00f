/*
 * Sends one connection request to the current partners, either through the socket layer or as one
 * record per partner in the shared message table. route_shared offers the request to the sockets
 * first and opens the table only when they did not take it. A system memory flag remembers between
 * calls that an access point is bound. In the table, the record number of a connect request
 * becomes the sender's connection number, which its later messages carry.
 */
#include "qv/connection_routing.hpp"

#include "qv/exchange_table_fields.hpp"
#include "qv/exchange_tables.hpp"
#include "qv/runtime.hpp"
#include "qv/server_liveness.hpp"
#include "qv/table_layer.hpp"
#include "qv/text.hpp"

namespace qv {

namespace {

using exchange_tables::kMessageFile;
constexpr std::string_view kNotAccepted = "FALSE";

const char* op_code(ConnectionRequest request) {
  switch (request) {
    case ConnectionRequest::Connect: return "1";
    case ConnectionRequest::Veto: return "2";
    case ConnectionRequest::Data: return "3";
    case ConnectionRequest::Disconnect: break;
  }
  return "4";
}

// The socket layer's hand-over for a request.
void hand_to_socket_layer(Runtime& rt, ConnectionRequest request, const std::string& payload) {
  const SocketHooks& socket = rt.seams().sockets;
  switch (request) {
    case ConnectionRequest::Connect: socket.connect(rt); return;
    case ConnectionRequest::Disconnect: socket.disconnect(rt); return;
    case ConnectionRequest::Veto: socket.send_veto(rt, Value(payload)); return;
    case ConnectionRequest::Data: socket.send_data(rt, Value(payload)); return;
  }
}

// True when the request went to the socket layer.
bool socket_layer_took(Runtime& rt, ConnectionRequest request, const std::string& payload, const Array& partners) {
  // A runtime built without the socket layer sends everything through the table.
  if (!rt.seams().sockets.select_access_point) return false;
  const bool connected = rt.sysmem(slot::kAccessPointBound).logical();
  const bool ready = rt.sysmem(slot::kSocketLayer).logical();
  // With nothing bound yet, partners are tried in list order and the first one with an access
  // point settles it. The request is handed over once, not once per partner.
  if (!connected && ready) {
    for (const Value& partner : partners.items()) {
      if (!rt.seams().sockets.select_access_point(rt, partner)) continue;
      hand_to_socket_layer(rt, request, payload);
      // Only a connect leaves the point bound; after another request the next one selects again.
      if (request == ConnectionRequest::Connect) rt.set_sysmem(slot::kAccessPointBound, true);
      return true;
    }
    return false;
  }
  if (!connected) return false;
  // On a bound point, data and vetos go to the table while the layer is not ready, but connect and
  // disconnect are handed over regardless.
  switch (request) {
    case ConnectionRequest::Connect: break;
    case ConnectionRequest::Veto:
    case ConnectionRequest::Data:
      if (!ready) return false;
      break;
    case ConnectionRequest::Disconnect: rt.set_sysmem(slot::kAccessPointBound, false); break;
  }
  hand_to_socket_layer(rt, request, payload);
  return true;
}

// The field layout depends on the request. A connect names the partner in QV_R4 and starts QV_R5
// as "FALSE", which the partner's answer overwrites. The others name the partner in QV_R2 and put
// the connection number in QV_R4, so a reader must look at OP_CODE first.
FieldValues message_fields(Runtime& rt, ConnectionRequest request, const std::string& partner,
                           const std::string& payload, BlockPart part) {
  Array& me = rt.active_server_record();
  const std::string& name = me[server::kName].text();
  if (request == ConnectionRequest::Connect)
    return {{"OP_CODE", op_code(request)},
            {"QV_R1", name},
            {"QV_R2", me[server::kType].text()},
            {"QV_R3", me[server::kEigenvalue].text()},
            {"QV_R4", partner},
            {"QV_R5", std::string(kNotAccepted)}};
  FieldValues fields{{"OP_CODE", op_code(request)},
                     {"QV_R1", name},
                     {"QV_R2", partner},
                     {"QV_R4", number_to_text(me[server::kCurrentConnection])}};
  // A disconnect has no payload and no part mark. For the rest, QV_R5 tells a whole message from
  // one part of a longer one.
  if (request != ConnectionRequest::Disconnect) {
    fields.emplace_back("QV_R3", payload);
    fields.emplace_back("QV_R5", std::string(part == BlockPart::Whole ? kNotAccepted : part_marker(part)));
  }
  return fields;
}

// With several partners this runs once for each: records 41 and 42 both enter the open list, and
// 42 ends as the current connection.
void hold_connection(Runtime& rt, std::int64_t number) {
  Array& me = rt.active_server_record();
  me.set(server::kCurrentConnection, number);
  if (const ArrayRef& list = me[server::kOpenConnections].array()) list->push(number);
}

}  // namespace

bool route_shared(Runtime& rt, ConnectionRequest request, const std::string& payload, BlockPart part) {
  const ArrayRef partners = rt.sysmem(slot::kPartners).array();
  // Having no partners counts as success, since there is nothing to send.
  if (!partners || partners->empty()) {
    close_exchange_table(rt);
    return true;
  }
  if (socket_layer_took(rt, request, payload, *partners)) return true;
  // Marked before its first record, so no partner can find the sender's connection before its mark.
  hold_server_liveness(rt, rt.active_server_record()[server::kName].text());
  // A table gone from the folder (being replaced) fails the send; it never ends the program.
  if (!open_exchange_table_if_present(rt, kMessageFile)) return exchange_table_missing(rt, kMessageFile);
  TableLayer& tables = rt.service<TableLayer>();
  bool all_appended = true;
  for (const Value& partner : partners->items()) {
    // A failed append does not stop the loop, so a false result can still mean that some partners
    // got their record.
    if (!append_exchange_record(rt, message_fields(rt, request, partner.text(), payload, part))) {
      all_appended = false;
      continue;
    }
    if (request == ConnectionRequest::Connect) hold_connection(rt, tables.record_number());
  }
  close_exchange_table(rt);
  return all_appended;
}

}  // namespace qv
