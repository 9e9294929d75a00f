// Electron lists: arrays of electron positions that the program keeps in a named variable.
// SystemMemory slot 6 names the variable; each use looks it up afresh and edits its array in place.
#include "qv/records.hpp"
#include "qv/runtime.hpp"
#include "qv/store_domain.hpp"
#include "qv/store_lists.hpp"
#include "qv/text.hpp"

namespace qv {

namespace {

// The open list's array; null when no list is open or its variable holds no array (then the
// list operations do nothing).
ArrayRef open_list(Runtime& rt) {
  const Value& name = rt.sysmem(slot::kOpenElectronList);
  if (!name.is_text()) return nullptr;
  const Value* held = rt.variables().find(trim(name.text()));
  return held && held->is_array() ? held->array() : nullptr;
}

}  // namespace

Value qv_oel(Runtime& rt, Args args) {
  rt.set_sysmem(slot::kOpenElectronList, arg(args, 1));
  return {};
}

Value qv_cel(Runtime& rt, Args) {
  rt.set_sysmem(slot::kOpenElectronList, 0);
  return {};
}

Value qv_aetl(Runtime& rt, Args) {
  ArrayRef list = open_list(rt);
  if (!list) return {};
  const Value entry(current_domain_entry(rt));
  list->push(entry);
  return {};
}

Value qv_defl(Runtime& rt, Args) {
  ArrayRef list = open_list(rt);
  if (!list) return {};
  const double e = static_cast<double>(current_domain_entry(rt));
  // The index rises after a removal too, so the entry that moved into the freed place is skipped:
  // of two adjacent equal entries only the first goes.
  for (std::size_t i = 1; i <= list->size(); ++i) {
    const Value& entry = (*list)[i];
    if (entry.is_number() && entry.number() == e) list->erase(i);
  }
  return {};
}

}  // namespace qv
