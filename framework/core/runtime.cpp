/*
 * Holds the runtime's globals as slots of the variable registry, looked up by name once and then
 * reached by index. The table, server and system memory accessors check what they find and report
 * trouble through fail, which never returns: it throws to a recovering sequence, or runs the error
 * hook and then unwinds.
 */
#include "qv/runtime.hpp"

#include <cstdio>
#include <cstdlib>

namespace qv {

namespace {
// The order must follow the Global enumeration, whose numbers index this list both in global_name
// and in the constructor.
constexpr std::array<std::string_view, kGlobalCount> kGlobalNames = {
    "QV_VISIBLE", "QV_SERVERS", "QV_AS",       "QV_FLAG",      "QV_FLAG2",    "QV_FLAG3",     "QV_RESISTANCES",
    "QV_ATOMS",   "QV_SHELLS",  "QV_SUBSHELLS", "QV_VARS",     "QV_VESSELS",  "QV_VSATOMS",   "QV_REACTIONS",
    "QV_RITEMS",  "QV_CIRCUITS", "QV_BRANCHES", "QV_RES",      "QV_VETOS",    "QV_CHANNELS",  "QV_CONNECTIONS",
    "QV_SYSMEM",  "QV_SSSYS",   "QV_NETS",     "QV_VDFSA",     "QV_AREAS",    "QV_IDLE",      "QV_CLASSES",
    "QV_OBJECTS", "QV_SAP",     "QV_ESRES",    "QV_ESGOAL",    "QV_ESSTEP"};

// Enough for the handler to build its message, walk the frames and write the log entry once
// the system has refused memory; small enough for the allocator's quick path, as every runtime
// (a fuzzer makes thousands) takes it.
constexpr std::size_t kMemoryReserveBytes = std::size_t{64} << 10;

// Ends the process, so despite its return type it gives no value back.
Value default_error_hook(Runtime&, const ErrorRecord& e) {
  std::fprintf(stderr, "%s\n", error_message(e).c_str());
  std::fflush(stderr);
  std::exit(EXIT_FAILURE);
}
}  // namespace

std::string_view global_name(Global g) { return kGlobalNames[static_cast<std::size_t>(g)]; }

Runtime::Runtime(Console& console)
    : console_(console),
      evaluator_(std::make_unique<Evaluator>(*this)),
      memory_reserve_(std::make_unique_for_overwrite<char[]>(kMemoryReserveBytes)) {
  // Slots are never freed, so these pointers stay good for the registry's life. A global stays
  // undefined until something assigns it.
  for (std::size_t i = 0; i < kGlobalCount; ++i) globals_[i] = &variables_.slot(kGlobalNames[i]);
}

Runtime::~Runtime() = default;

Value Runtime::raise(const ErrorRecord& error) {
  if (error_hook_) return error_hook_(*this, error);
  return default_error_hook(*this, error);
}

void Runtime::fail(const ErrorRecord& error) {
  // Tested before the hook, so a recovered error never reaches the handler. The call stack is
  // copied here because unwinding would lose the frames.
  if (sequences_.recovering > 0) throw RecoveredError{error, call_stack_.snapshot()};
  raise(error);
  // Reached when the hook returns; its answer is dropped, as the failed operation cannot go on.
  throw ErrorUnwind(error);
}

void Runtime::fail_out_of_memory(std::string_view operation) {
  // Freed first, since building the error record already needs memory.
  memory_reserve_.reset();
  fail(out_of_memory(std::string(operation)));
}

Value Runtime::call(std::string_view name, Args args) {
  const FunctionRegistry::Entry* entry = functions_.find(name);
  if (!entry) fail(undefined_function(std::string(name)));
  return entry->function(*this, args);
}

void Runtime::set_global(Global g, Value v) {
  VariableRegistry::Slot& s = slot(g);
  s.value = std::move(v);
  // Set even for a nil value: a global holding nil exists, one never assigned does not.
  s.defined = true;
}

Array& Runtime::table(Global g) {
  VariableRegistry::Slot& s = slot(g);
  // A missing variable and one that holds no array are reported as different errors; past both
  // checks the array reference cannot be null.
  if (!s.defined) fail(undefined_variable(std::string(global_name(g))));
  if (!s.value.is_array()) fail(bound_error(std::string(global_name(g))));
  return *s.value.array();
}

Array* Runtime::server_record(std::int64_t position) {
  Array& servers = table(Global::Servers);
  // Positions start at 1, so an active server of 0 gives nullptr here and a bound error in
  // active_server_record.
  if (!servers.has(position)) return nullptr;
  // A row a script cut short is no server record: every field position must exist in it.
  const Value& row = servers[static_cast<std::size_t>(position)];
  return row.is_array() && row.array()->size() >= server::kFieldCount ? row.array().get() : nullptr;
}

Array& Runtime::active_server_record() {
  Array* record = server_record(active_server());
  if (!record) fail(bound_error("QV_SERVERS[QV_AS]"));
  return *record;
}

const Value& Runtime::sysmem(std::size_t slot_number) {
  Array& mem = table(Global::SystemMemory);
  if (!mem.has(static_cast<std::int64_t>(slot_number))) fail(bound_error("QV_SYSMEM"));
  return mem[slot_number];
}

void Runtime::set_sysmem(std::size_t slot_number, Value v) {
  Array& mem = table(Global::SystemMemory);
  if (!mem.has(static_cast<std::int64_t>(slot_number))) fail(bound_error("QV_SYSMEM"));
  // Goes through set rather than writing the element directly, so that an edit watch on the array
  // notices the change.
  mem.set(slot_number, std::move(v));
}

}  // namespace qv
