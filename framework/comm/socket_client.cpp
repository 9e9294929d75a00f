// QV_IPCLI and QV_L3STARTUP: the socket client's data, circuit, veto, channels, connection and
// resistances, declared in the active server; then its MAIN declares the class "VSL3".
#include "qv/function_registry.hpp"
#include "qv/records.hpp"
#include "qv/socket_layer.hpp"
#include "qv/store_records.hpp"
#include "socket_calls.hpp"
#include "socket_operations.hpp"

namespace qv {

namespace {

constexpr int kSocketConnectionType = 1;
constexpr int kInputChannelSlot = 1;
constexpr int kOutputChannelSlot = 2;
constexpr int kHandleVariableSlot = 8;
constexpr int kNoParallel = 0;
constexpr std::string_view kStartAddress = "CIRCUITS\\SYS_C1\\B1\\STARTUP";
constexpr std::string_view kMainAddress = "Circuits\\SYS_C1\\B2\\MAIN";

// Sets all three mode flags together, so a section starts with known values whatever the caller
// left behind. Declaring operations test them when they run: QV_BPATO, for one, writes only while
// Flag3 is the circuit section.
void set_mode(Runtime& rt, int flag, int flag2, int flag3) {
  rt.set_global(Global::Flag, flag);
  rt.set_global(Global::Flag2, flag2);
  rt.set_global(Global::Flag3, flag3);
}

void variable(Runtime& rt, std::string_view name) {
  call_named(rt, "QV_NEWVAR", {Value(name), electron_kind::kVariable, Value()});
}

// Issues the names from the outermost level inwards. The calls carry no link to each other or to
// the channel declared before them, so their order must stay as it is.
void place(Runtime& rt, std::string_view atom, std::string_view shell, std::string_view subshell) {
  call_named(rt, "QV_NEWATOM", {Value(atom)});
  call_named(rt, "QV_NEWSHELL", {Value(shell)});
  call_named(rt, "QV_NEWSUBSHELL", {Value(subshell)});
}

void declare_data(Runtime& rt) {
  set_mode(rt, mode::kDataSection, mode::kVesselsNormal, mode::kNoSection);
  call_named(rt, "QV_NEWATOM", {"DATA"});
  call_named(rt, "QV_NEWSHELL", {"K"});
  call_named(rt, "QV_NEWSUBSHELL", {"S"});
  call_named(rt, "QV_NEWSUBSHELL", {"P"});
  // MYCON comes right after subshell P because QV_NEWVAR is given no parent. DATA, K, P is also
  // the place declare_connection names before it passes MYCON on.
  variable(rt, "MYCON");
  call_named(rt, "QV_NEWSUBSHELL", {"D"});
  call_named(rt, "QV_NEWSUBSHELL", {"F"});
  call_named(rt, "QV_NEWSHELL", {"L"});
  call_named(rt, "QV_NEWSUBSHELL", {"S"});
  for (std::string_view name : {"Socket_Address", "Socket_Port", "DATASTR", "Feedback", "MultiSend"})
    variable(rt, name);
}

void declare_circuit(Runtime& rt) {
  // This must come before the QV_BPATO calls below, which change nothing unless Flag3 is the
  // circuit section.
  set_mode(rt, mode::kDataClosed, mode::kReactionClosed, mode::kCircuitSection);
  call_named(rt, "QV_SMSR", {Value(kStartAddress)});
  call_named(rt, "QV_NEWCIRCUIT", {"SYS_C1"});
  call_named(rt, "QV_NEWBRANCH", {"B1"});
  // QV_BPATO writes to the active server's newest branch, so it has to follow its own
  // QV_NEWBRANCH: this call reaches B1, the later one B2.
  call_named(rt, "QV_BPATO", {kNoParallel});
  for (std::string_view name :
       {"CONNECT", "SENDDATA", "DATAARRIVAL", "CLOSE", "STARTUP", "SENDVETO", "NEW_CONNECTION", "LISTEN"})
    call_named(rt, "QV_NRESIS", {Value(name)});
  call_named(rt, "QV_NEWBRANCH", {"B2"});
  call_named(rt, "QV_BPATO", {kNoParallel});
  call_named(rt, "QV_NRESIS", {"MAIN"});
}

void declare_veto_and_channels(Runtime& rt) {
  // Only Flag3 moves on here; Flag and Flag2 keep the closed values set by declare_circuit.
  // Without this line QV_NEWVETO and QV_NEWCHANNEL would return without adding a row.
  rt.set_global(Global::Flag3, mode::kVetoSection);
  call_named(rt, "QV_NEWVETO", {"DATA_ARRIVAL"});
  call_named(rt, "QV_VTYPE", {"GENERAL"});
  call_named(rt, "QV_NEWCIRCUIT", {"SYS_C1"});
  call_named(rt, "QV_NEWBRANCH", {"B1"});
  call_named(rt, "QV_NRESIS", {"DATAARRIVAL"});
  call_named(rt, "QV_NEWCHANNEL", {"MY_INPUT_CHANNEL"});
  // QV_CHTYPE types the newest channel, so it must run before the next QV_NEWCHANNEL.
  call_named(rt, "QV_CHTYPE", {"Input"});
  place(rt, "DATA", "K", "S");
  call_named(rt, "QV_NEWCHANNEL", {"MY_OUTPUT_CHANNEL"});
  call_named(rt, "QV_CHTYPE", {"Output"});
  place(rt, "DATA", "K", "D");
}

void declare_connection(Runtime& rt) {
  rt.set_global(Global::Flag3, mode::kConnectionSection);
  call_named(rt, "QV_NEWCONNECTION", {"MYCON"});
  call_named(rt, "QV_CONTYPE", {kSocketConnectionType});
  // The channel names must be spelled as in declare_veto_and_channels, since they are passed as
  // plain text.
  call_named(rt, "QV_CONSET", {"MY_INPUT_CHANNEL", kInputChannelSlot});
  call_named(rt, "QV_CONSET", {"MY_OUTPUT_CHANNEL", kOutputChannelSlot});
  place(rt, "DATA", "K", "P");
  call_named(rt, "QV_CONSET", {"MYCON", kHandleVariableSlot});
  call_named(rt, "QV_CONSERVER", {Value(kGatewayServer)});
}

void declare_resistances(Runtime& rt) {
  // Each call text ends in "()" because call_resistance cuts those two characters before it
  // appends given arguments: "muzSLC2()" called with "(5)" becomes "muzSLC2(5)".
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
  for (const auto& [call_text, address] : resistances) call_named(rt, "QV_NEWR", {Value(call_text), Value(address)});
}

// The declaration mode is left as the last section set it; the caller's is not restored.
Value qv_ipcli(Runtime& rt, Args) {
  // The resistances must be declared before the call to MAIN, since QV_CALLR returns NIL without
  // an error when it finds no match. Rows are appended with no search for earlier ones, so a
  // second run on the same server adds a second set.
  declare_data(rt);
  declare_circuit(rt);
  declare_veto_and_channels(rt);
  declare_connection(rt);
  declare_resistances(rt);
  // The address has no parenthesis, so the stored text "muzSLC9()" is evaluated unchanged.
  call_named(rt, "QV_CALLR", {Value(kMainAddress)});
  return {};
}

Value qv_l3startup(Runtime& rt, Args args) { return qv_ipcli(rt, args); }

}  // namespace

void register_socket_client_operations(FunctionRegistry& registry) {
  registry.set("QV_IPCLI", qv_ipcli);
  registry.set("QV_L3STARTUP", qv_l3startup);
}

}  // namespace qv
