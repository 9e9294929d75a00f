// QV_IPCLI and QV_L3STARTUP: the socket client's data, circuit, veto, channels, connection and
// resistances, declared in the active server; then its MAIN declares the class "VSL3".
#include "qv/circuit_control.hpp"
#include "qv/connections.hpp"
#include "qv/dispatch.hpp"
#include "qv/servers.hpp"
#include "qv/function_registry.hpp"
#include "qv/records.hpp"
#include "qv/server_types.hpp"
#include "qv/socket_layer.hpp"
#include "qv/store_declarations.hpp"
#include "qv/store_records.hpp"
#include "qv/vetos_channels.hpp"
#include "socket_calls.hpp"
#include "socket_operations.hpp"

namespace qv {

namespace {

constexpr int kSocketConnectionType = 1;
constexpr int kInputChannelSlot = 1;
constexpr int kOutputChannelSlot = 2;
constexpr int kHandleVariableSlot = 8;
constexpr int kNoParallel = 0;
// Handed to qv_smsr ahead of the circuit; it names the STARTUP method that declare_circuit then
// adds to branch B1.
constexpr std::string_view kStartAddress = "CIRCUITS\\SYS_C1\\B1\\STARTUP";
// Used twice, for the resistance of muzSLC9() and for the call that ends QV_IPCLI, so the call
// reaches the method that resistance is attached to.
constexpr std::string_view kMainAddress = "Circuits\\SYS_C1\\B2\\MAIN";

// Sets the three mode flags together. The veto and connection sections later change Flag3 alone
// and so keep the Flag and Flag2 that declare_circuit set.
void set_mode(Runtime& rt, int flag, int flag2, int flag3) {
  rt.set_global(Global::Flag, flag);
  rt.set_global(Global::Flag2, flag2);
  rt.set_global(Global::Flag3, flag3);
}

// Takes no place of its own: the variable goes to the atom, shell and subshell declared last, so
// the order of calls in declare_data decides its address.
void variable(Runtime& rt, std::string_view name) {
  call_operation(qv_newvar, rt, {Value(name), electron_kind::kVariable, Value()});
}

// Names a data address from the outside in, atom before shell before subshell. Called right after
// a channel is declared, it gives that channel its place; in declare_connection it leads to the
// handle variable.
void place(Runtime& rt, std::string_view atom, std::string_view shell, std::string_view subshell) {
  call_operation(qv_newatom, rt, {Value(atom)});
  call_operation(qv_newshell, rt, {Value(shell)});
  call_operation(qv_newsubshell, rt, {Value(subshell)});
}

// Builds the tree DATA with shell K (subshells S, P, D, F) and shell L (subshell S). Other code
// addresses it by these letters: the socket methods select MYCON at DATA, K, P, and the class
// takes its attributes from DATA:L:S, so a renamed or moved subshell has to change there too.
void declare_data(Runtime& rt) {
  set_mode(rt, mode::kDataSection, mode::kVesselsNormal, mode::kNoSection);
  call_operation(qv_newatom, rt, {"DATA"});
  call_operation(qv_newshell, rt, {"K"});
  call_operation(qv_newsubshell, rt, {"S"});
  call_operation(qv_newsubshell, rt, {"P"});
  variable(rt, "MYCON");
  call_operation(qv_newsubshell, rt, {"D"});
  call_operation(qv_newsubshell, rt, {"F"});
  call_operation(qv_newshell, rt, {"L"});
  call_operation(qv_newsubshell, rt, {"S"});
  // These become the members of VSL3 that the socket methods read and write by paths such as
  // VSL3.SOCKET_PORT, because MAIN passes DATA:L:S to qv_nclass as the attribute address.
  for (std::string_view name : {"Socket_Address", "Socket_Port", "DATASTR", "Feedback", "MultiSend"})
    variable(rt, name);
}

// Branch B1 holds the methods of the class, since MAIN passes SYS_C1\B1 to qv_nclass as the method
// address. MAIN itself stands in B2, outside that address, because it is what creates the class.
void declare_circuit(Runtime& rt) {
  set_mode(rt, mode::kDataClosed, mode::kReactionClosed, mode::kCircuitSection);
  call_operation(qv_smsr, rt, {Value(kStartAddress)});
  call_operation(qv_newcircuit, rt, {"SYS_C1"});
  call_operation(qv_newbranch, rt, {"B1"});
  call_operation(qv_bpato, rt, {kNoParallel});
  for (std::string_view name :
       {"CONNECT", "SENDDATA", "DATAARRIVAL", "CLOSE", "STARTUP", "SENDVETO", "NEW_CONNECTION", "LISTEN"})
    call_operation(qv_nresis, rt, {Value(name)});
  call_operation(qv_newbranch, rt, {"B2"});
  call_operation(qv_bpato, rt, {kNoParallel});
  call_operation(qv_nresis, rt, {"MAIN"});
}

// Ties the veto DATA_ARRIVAL to the method DATAARRIVAL in SYS_C1\B1, then declares the input
// channel on DATA:K:S and the output channel on DATA:K:D. Both channels must exist before
// declare_connection names them.
void declare_veto_and_channels(Runtime& rt) {
  rt.set_global(Global::Flag3, mode::kVetoSection);
  call_operation(qv_newveto, rt, {"DATA_ARRIVAL"});
  call_operation(qv_vtype, rt, {"GENERAL"});
  call_operation(qv_newcircuit, rt, {"SYS_C1"});
  call_operation(qv_newbranch, rt, {"B1"});
  call_operation(qv_nresis, rt, {"DATAARRIVAL"});
  call_operation(qv_newchannel, rt, {"MY_INPUT_CHANNEL"});
  call_operation(qv_chtype, rt, {"Input"});
  place(rt, "DATA", "K", "S");
  call_operation(qv_newchannel, rt, {"MY_OUTPUT_CHANNEL"});
  call_operation(qv_chtype, rt, {"Output"});
  place(rt, "DATA", "K", "D");
}

// Joins the two channels and the gateway server under the connection MYCON, which shares its name
// with the variable in DATA:K:P.
void declare_connection(Runtime& rt) {
  rt.set_global(Global::Flag3, mode::kConnectionSection);
  call_operation(qv_newconnection, rt, {"MYCON"});
  call_operation(qv_contype, rt, {kSocketConnectionType});
  call_operation(qv_conset, rt, {"MY_INPUT_CHANNEL", kInputChannelSlot});
  call_operation(qv_conset, rt, {"MY_OUTPUT_CHANNEL", kOutputChannelSlot});
  // Leads to the subshell that holds the variable MYCON, so it comes before the qv_conset call
  // that makes this variable the connection's handle.
  place(rt, "DATA", "K", "P");
  call_operation(qv_conset, rt, {"MYCON", kHandleVariableSlot});
  call_operation(qv_conserver, rt, {Value(kGatewayServer)});
}

// Links each declared method to the operation that carries it out: VSL3.CONNECT() runs muzSLC1(),
// which is registered as MUZSLC1. An address here must match a circuit, branch and name from
// declare_circuit, and a call text must match an operation registered with the socket methods.
void declare_resistances(Runtime& rt) {
  const std::pair<std::string_view, std::string_view> resistances[] = {
      {"muzSLC1()", "Circuits\\SYS_C1\\B1\\CONNECT"},
      {"muzSLC2()", "Circuits\\SYS_C1\\B1\\SENDDATA"},
      {"muzSLC3()", "Circuits\\SYS_C1\\B1\\DATAARRIVAL"},
      {"muzSLC4()", "Circuits\\SYS_C1\\B1\\CLOSE"},
      {"muzSLC5()", "Circuits\\SYS_C1\\B1\\STARTUP"},
      {"muzSLC7()", "Circuits\\SYS_C1\\B1\\SENDVETO"},
      {"muzSLC8()", "Circuits\\SYS_C1\\B1\\NEW_CONNECTION"},
      {"muzSLC9()", kMainAddress},
      {"muzSLC10()", "Circuits\\SYS_C1\\B1\\LISTEN"},
  };
  for (const auto& [call_text, address] : resistances) call_operation(qv_newr, rt, {Value(call_text), Value(address)});
}

// The declaration mode is left as the last section set it; the caller's is not restored.
Value qv_ipcli(Runtime& rt, Args) {
  declare_data(rt);
  declare_circuit(rt);
  declare_veto_and_channels(rt);
  declare_connection(rt);
  declare_resistances(rt);
  // Has to come last: MAIN runs MUZSLC9, which makes the class from the data and methods declared
  // above and at once calls VSL3.STARTUP(), found through its resistance.
  call_operation(qv_callr, rt, {Value(kMainAddress)});
  return {};
}

Value qv_l3startup(Runtime& rt, Args args) { return qv_ipcli(rt, args); }

}  // namespace

void start_socket_client(Runtime& rt) {
  // The client is declared in the active server: without one the declarations fail with a bound
  // error on QV_SERVERS, as documented, after this line naming the cause.
  if (!rt.server_record(rt.active_server()))
    rt.console().write_line("QV_SVSL(\"3\") starts the socket layer in the active server, and there is none yet: "
                            "call QV_NEWSERVER first");
  // Runs even when the line above was written, so the caller still gets the error itself and not
  // just the message.
  qv_ipcli(rt, {});
}

void register_socket_client_operations(FunctionRegistry& registry) {
  registry.set("QV_IPCLI", qv_ipcli);
  registry.set("QV_L3STARTUP", qv_l3startup);
}

}  // namespace qv
