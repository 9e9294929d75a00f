// The stack and queue on the domain: entries are DATABLOCK electrons of the selected subshell.
#include <array>

#include "qv/runtime.hpp"
#include "qv/store_domain.hpp"
#include "qv/store_electrons.hpp"
#include "qv/store_lists.hpp"
#include "qv/store_records.hpp"

namespace qv {

namespace {
Value take_current(Runtime& rt) {
  Value v = qv_evalue(rt);
  qv_dae(rt);
  return v;
}
}  // namespace

Value qv_push(Runtime& rt, Args args) {
  const std::array<Value, 2> entry{Value(kStackEntryName), Value(electron_kind::kDatablock)};
  qv_cnele(rt, entry);
  const std::array<Value, 1> value{arg(args, 1)};
  qv_sevalue(rt, value);
  return {};
}

Value qv_pop(Runtime& rt, Args) {
  qv_gtle(rt);
  return take_current(rt);
}

Value qv_front(Runtime& rt, Args) {
  qv_gtfe(rt);
  return take_current(rt);
}

}  // namespace qv
