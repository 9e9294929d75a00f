// QV_SELECT and the three getters of the selection (SystemMemory slots 1 to 3).
#include "qv/records.hpp"
#include "qv/runtime.hpp"
#include "qv/store_declarations.hpp"

namespace qv {

namespace {
constexpr std::int64_t kAtomLevel = 1;
constexpr std::int64_t kShellLevel = 2;
constexpr std::int64_t kSubshellLevel = 3;
}  // namespace

// Stores the name without checking that such an atom, shell or subshell exists; find_subshell
// resolves it later. Changing one level leaves the other two as they were.
Value qv_select(Runtime& rt, Args args) {
  const Value& level = arg(args, 1);
  // A level such as 1.5 differs from its integer form and is dropped here, before the switch could
  // take it for a whole level.
  if (!level.is_number() || level.number() != static_cast<double>(level.integer())) return {};
  switch (level.integer()) {
    case kAtomLevel: rt.set_sysmem(slot::kSelectedAtom, arg(args, 2)); break;
    case kShellLevel: rt.set_sysmem(slot::kSelectedShell, arg(args, 2)); break;
    case kSubshellLevel: rt.set_sysmem(slot::kSelectedSubshell, arg(args, 2)); break;
    default: break;
  }
  return {};
}

Value qv_gaan(Runtime& rt, Args) { return rt.sysmem(slot::kSelectedAtom); }
Value qv_gasn(Runtime& rt, Args) { return rt.sysmem(slot::kSelectedShell); }
Value qv_gassn(Runtime& rt, Args) { return rt.sysmem(slot::kSelectedSubshell); }

}  // namespace qv
