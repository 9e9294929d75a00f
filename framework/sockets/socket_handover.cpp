// QV_L3CON, QV_L3DIS, QV_L3SD, QV_L3SV: the routing's hand-over to the socket object's methods.
#include "qv/function_registry.hpp"
#include "qv/records.hpp"
#include "socket_calls.hpp"
#include "socket_operations.hpp"

namespace qv {

namespace {

constexpr std::string_view kConnectCall = "VSL3.CONNECT()";
constexpr std::string_view kCloseCall = "VSL3.CLOSE()";
constexpr std::string_view kSendDataCall = "VSL3.SENDDATA()";
constexpr std::string_view kSendVetoCall = "VSL3.SENDVETO()";

Value l3con(Runtime& rt, Args) {
  member(rt, kConnectCall);
  return {};
}

Value l3dis(Runtime& rt, Args) {
  member(rt, kCloseCall);
  return {};
}

// The socket layer is busy while the method runs, so the method's own sends use the table.
template <const std::string_view& method_call>
Value send_through_method(Runtime& rt, Args args) {
  rt.set_sysmem(slot::kSocketLayer, false);
  set_member(rt, kDataMember, arg(args, 1));
  member(rt, method_call);
  rt.set_sysmem(slot::kSocketLayer, true);
  return {};
}

}  // namespace

void install_socket_handover(SocketHooks& hooks) {
  hooks.connect = [](Runtime& rt) { l3con(rt, {}); };
  hooks.disconnect = [](Runtime& rt) { l3dis(rt, {}); };
  hooks.send_veto = [](Runtime& rt, const Value& v) { send_through_method<kSendVetoCall>(rt, {&v, 1}); };
  hooks.send_data = [](Runtime& rt, const Value& d) { send_through_method<kSendDataCall>(rt, {&d, 1}); };
}

void register_socket_handover_operations(FunctionRegistry& registry) {
  registry.set("QV_L3CON", l3con);
  registry.set("QV_L3DIS", l3dis);
  registry.set("QV_L3SD", send_through_method<kSendDataCall>);
  registry.set("QV_L3SV", send_through_method<kSendVetoCall>);
}

}  // namespace qv
