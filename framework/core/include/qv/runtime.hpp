#pragma once
// The runtime-state object: every process-wide table, registry and service of the runtime.
// Nothing of the runtime lives outside it.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "qv/call_stack.hpp"
#include "qv/console.hpp"
#include "qv/error_record.hpp"
#include "qv/evaluator.hpp"
#include "qv/function_registry.hpp"
#include "qv/records.hpp"
#include "qv/resistance_index.hpp"
#include "qv/runtime_seams.hpp"
#include "qv/sequence.hpp"
#include "qv/value.hpp"
#include "qv/variable_registry.hpp"

namespace qv {

// The process-wide variables, reachable by name from call texts and scripts.
enum class Global : std::size_t {
  Visible, Servers, ActiveServer, Flag, Flag2, Flag3, Resistances, Atoms, Shells, Subshells, Vars,
  Vessels, VesselAtoms, Reactions, ReactionItems, Circuits, Branches, BranchResistances, Vetos, Channels,
  Connections, SystemMemory, SystemLists, Networks, VdfDefinitions, Areas, Idle, Classes, Objects,
  AccessPoints, StepResistances, StepGoals, StepSteps, Count_
};
inline constexpr std::size_t kGlobalCount = static_cast<std::size_t>(Global::Count_);
std::string_view global_name(Global g);

class Runtime {
 public:
  using ErrorHook = std::function<Value(Runtime&, const ErrorRecord&)>;

  explicit Runtime(Console& console);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  FunctionRegistry& functions() { return functions_; }
  VariableRegistry& variables() { return variables_; }
  CallStack& call_stack() { return call_stack_; }
  Console& console() { return console_; }
  Evaluator& evaluator() { return *evaluator_; }
  // The dispatcher's index of QV_RESISTANCES (kept here, not as a service: it is on the hot path).
  ResistanceIndex& resistance_index() { return resistance_index_; }
  // The hooks to the modules above the core, filled when the framework is installed.
  RuntimeSeams& seams() { return seams_; }

  // --- errors -------------------------------------------------------------------------
  // Without an installed hook, the message goes to standard error and the process ends with 1.
  void set_error_hook(ErrorHook hook) { error_hook_ = std::move(hook); }
  const ErrorHook& error_hook() const { return error_hook_; }
  // Hands the error to the handler and returns the handler's answer (recoverable errors).
  Value raise(const ErrorRecord& error);
  // For errors the failing operation cannot go on after: if the handler returns, unwinds. Inside
  // a script's BEGIN SEQUENCE that recovers, the error goes to the sequence instead.
  [[noreturn]] void fail(const ErrorRecord& error);
  SequenceState& sequences() { return sequences_; }
  // The system refused memory (std::bad_alloc) in `operation`: gives back the memory kept aside
  // for this moment, so the handler has room to log and show the error, then fails with
  // "Memory low" like any other run-time error.
  [[noreturn]] void fail_out_of_memory(std::string_view operation);

  // --- evaluation -----------------------------------------------------------------------
  Value evaluate(std::string_view text) { return evaluator_->evaluate(text); }
  // Calls a registered function by name; an unknown name is a run-time error.
  Value call(std::string_view name, Args args);

  // --- process-wide variables -------------------------------------------------------------
  Value& global(Global g) { return slot(g).value; }
  bool has_global(Global g) { return slot(g).defined; }
  void set_global(Global g, Value v);
  // The array held by a table variable; a run-time error when it holds none.
  Array& table(Global g);
  // QV_AS as a number.
  std::int64_t active_server() { return global(Global::ActiveServer).integer(); }
  void set_active_server(std::int64_t position) { set_global(Global::ActiveServer, Value(position)); }
  // The active server's record; a run-time error when there is none.
  Array& active_server_record();
  // A server record by position; nullptr when there is none, or the row is shorter than a server
  // record (scripts can edit the table by name).
  Array* server_record(std::int64_t position);
  int flag(Global g) { return static_cast<int>(global(g).integer()); }
  bool visible() { return global(Global::Visible).logical(); }

  const Value& sysmem(std::size_t slot_number);
  void set_sysmem(std::size_t slot_number, Value v);

  // One object of type T per runtime, created on first use: where each module keeps its state.
  template <class T>
  T& service() {
    auto& holder = services_[std::type_index(typeid(T))];
    if (!holder) holder = std::make_shared<T>();
    return *static_cast<T*>(holder.get());
  }

 private:
  VariableRegistry::Slot& slot(Global g) { return *globals_[static_cast<std::size_t>(g)]; }

  Console& console_;
  FunctionRegistry functions_;
  VariableRegistry variables_;
  CallStack call_stack_;
  std::unique_ptr<Evaluator> evaluator_;
  ResistanceIndex resistance_index_;
  RuntimeSeams seams_;
  ErrorHook error_hook_;
  SequenceState sequences_;
  std::array<VariableRegistry::Slot*, kGlobalCount> globals_{};
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  std::unique_ptr<char[]> memory_reserve_;
};

// A positional argument, nil when absent (1-based like everything else here).
inline const Value& arg(Args args, std::size_t pos) {
  static const Value kNil;
  return pos >= 1 && pos <= args.size() ? args[pos - 1] : kNil;
}

}  // namespace qv
