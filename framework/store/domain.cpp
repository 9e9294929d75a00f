// The domain and its cursor: setting, closing, counting and moving.
#include "qv/store_domain.hpp"

#include "cursor_moves.hpp"
#include "qv/records.hpp"
#include "qv/runtime.hpp"

namespace qv {

// The new array is stored in the slot before it is returned; otherwise entries pushed by the
// caller would be lost.
ArrayRef domain_array(Runtime& rt) {
  const Value& held = rt.sysmem(slot::kDomain);
  if (held.is_array()) return held.array();
  ArrayRef fresh = Array::make();
  rt.set_sysmem(slot::kDomain, fresh);
  return fresh;
}

std::int64_t domain_cursor(Runtime& rt) { return rt.sysmem(slot::kDomainCursor).integer(); }
void set_domain_cursor(Runtime& rt, std::int64_t cursor) { rt.set_sysmem(slot::kDomainCursor, cursor); }

// A cursor outside the array also gives 0, since the array is shared and may have shrunk. With
// entries 7, 3, 9 and cursor 2 the result is 3.
std::int64_t current_domain_entry(Runtime& rt) {
  const std::int64_t cursor = domain_cursor(rt);
  const Value& held = rt.sysmem(slot::kDomain);
  if (cursor == 0 || !held.is_array() || !held.array()->has(cursor)) return 0;
  return held.array()->at(static_cast<std::size_t>(cursor)).integer();
}

namespace {
std::int64_t domain_count(Runtime& rt) {
  // Counting leaves a slot without an array as it is, unlike domain_array().
  const Value& held = rt.sysmem(slot::kDomain);
  return held.is_array() ? static_cast<std::int64_t>(held.array()->size()) : 0;
}
}  // namespace

Value qv_setdomain(Runtime& rt, Args args) {
  // The caller's array itself becomes the domain: later edits through the domain reach it.
  rt.set_sysmem(slot::kDomain, arg(args, 1));
  // No entry is current until a cursor move or an added electron sets one.
  set_domain_cursor(rt, 0);
  return {};
}

Value qv_closedomain(Runtime& rt, Args) {
  // A fresh array replaces the old one instead of emptying it, so an array handed to qv_setdomain
  // keeps its entries.
  rt.set_sysmem(slot::kDomain, Array::make());
  set_domain_cursor(rt, 0);
  return {};
}

Value qv_aec(Runtime& rt, Args) { return domain_count(rt); }
Value qv_enum(Runtime& rt, Args) { return rt.sysmem(slot::kDomainCursor); }

Value qv_gtfe(Runtime& rt, Args) {
  set_domain_cursor(rt, cursor_moves::first(domain_count(rt)));
  return {};
}

Value qv_gtle(Runtime& rt, Args) {
  set_domain_cursor(rt, cursor_moves::last(domain_count(rt)));
  return {};
}

Value qv_gtne(Runtime& rt, Args) {
  set_domain_cursor(rt, cursor_moves::next(domain_cursor(rt), domain_count(rt)));
  return {};
}

Value qv_gtpe(Runtime& rt, Args) {
  set_domain_cursor(rt, cursor_moves::previous_above_one(domain_cursor(rt)));
  return {};
}

}  // namespace qv
