// MAIN: the program's one server, its circuit, branch and branch resistance, its two
// resistances, and the call of the main resistance by its address.
#include <array>

#include "qv/dispatch.hpp"
#include "qv/servers.hpp"
#include "qv/movie/procedures.hpp"
#include "qv/movie/step_map_rows.hpp"
#include "qv/records.hpp"
#include "qv/runtime.hpp"
#include "qv/scoped_bindings.hpp"

namespace qv::movie {

namespace {

constexpr std::string_view kServerName = "Server1";
constexpr std::string_view kServerType = "Slave";
constexpr std::string_view kServerEigenvalue = "000";
constexpr std::string_view kMainName = "Main";
constexpr std::string_view kEventsCallText = "WIN32EVENTS()";
constexpr std::string_view kEventsAddress = "WIN32EVENTS";
constexpr std::string_view kMainCallText = "R8555908324_1()";
constexpr std::array<std::string_view, 8> kArgumentNames{"SP1", "SP2", "SP3", "SP4", "SP5", "SP6", "SP7", "SP8"};

}  // namespace

Value main_procedure(Runtime& rt, Args args) {
  CallStack::Guard frame(rt.call_stack(), "MAIN");
  rt.variables().set("TRUE", Value(true));
  rt.variables().set("FALSE", Value(false));

  const std::array<Value, 3> server{Value(kServerName), Value(kServerType), Value(kServerEigenvalue)};
  qv_newserver(rt, server);

  // The arguments are MAIN's parameters: visible to everything MAIN calls, gone when it returns.
  ScopedBindings parameters;
  parameters.reserve(kArgumentNames.size());
  for (std::size_t i = 0; i < kArgumentNames.size(); ++i)
    parameters.bind(rt.variables().slot(kArgumentNames[i]), i < args.size() ? args[i] : Value());

  // The data section opens and closes empty, then the circuit section opens.
  rt.set_global(Global::Flag3, Value(mode::kNoSection));
  rt.set_global(Global::Flag, Value(mode::kDataSection));
  rt.set_global(Global::Flag2, Value(mode::kVesselsNormal));
  rt.set_global(Global::Flag, Value(mode::kDataClosed));
  rt.set_global(Global::Flag2, Value(mode::kReactionClosed));
  rt.set_global(Global::Flag3, Value(mode::kCircuitSection));

  const std::array<Value, 1> name{Value(kMainName)};
  qv_newcircuit(rt, name);
  qv_newbranch(rt, name);
  qv_nresis(rt, name);
  // The circuit section closes; the veto and channel section stays empty.
  rt.set_global(Global::Flag3, Value(mode::kVetoSection));

  const std::array<Value, 2> events{Value(kEventsCallText), Value(kEventsAddress)};
  qv_newr(rt, events);
  const std::array<Value, 1> idle{Value(kEventsAddress)};
  qv_addres(rt, idle);
  const std::array<Value, 2> main_resistance{Value(kMainCallText), Value(kMainAddress)};
  qv_newr(rt, main_resistance);

  const std::array<Value, 1> address{Value(kMainAddress)};
  qv_callr(rt, address);
  return {};
}

}  // namespace qv::movie
