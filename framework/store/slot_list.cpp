/*
 * Keeps a 1-based cursor over a list of names, with both held in SystemMemory slots, so no state
 * lives in the code itself. Callers pass the slot pair; each move computes a new position through
 * cursor_moves and writes it back, and current reads the entry there. Opening and closing replace
 * list and cursor together.
 */
#include "slot_list.hpp"

#include "cursor_moves.hpp"
#include "qv/runtime.hpp"

namespace qv::slot_list {

namespace {
std::int64_t cursor_of(Runtime& rt, Slots s) { return rt.sysmem(s.cursor).integer(); }
void set_cursor(Runtime& rt, Slots s, std::int64_t c) { rt.set_sysmem(s.cursor, c); }
}  // namespace

std::int64_t count(Runtime& rt, Slots s) {
  const Value& held = rt.sysmem(s.list);
  return held.is_array() ? static_cast<std::int64_t>(held.array()->size()) : 0;
}

Value current(Runtime& rt, Slots s) {
  const Value& held = rt.sysmem(s.list);
  const std::int64_t c = cursor_of(rt, s);
  // A slot that holds no array is treated like an empty list.
  if (!held.is_array() || !held.array()->has(c)) return Value("");
  return held.array()->at(static_cast<std::size_t>(c));
}

void first(Runtime& rt, Slots s) { set_cursor(rt, s, cursor_moves::first(count(rt, s))); }
void last(Runtime& rt, Slots s) { set_cursor(rt, s, cursor_moves::last(count(rt, s))); }
void next(Runtime& rt, Slots s) { set_cursor(rt, s, cursor_moves::next(cursor_of(rt, s), count(rt, s))); }
void previous(Runtime& rt, Slots s) { set_cursor(rt, s, cursor_moves::previous_unless_first(cursor_of(rt, s))); }

void open(Runtime& rt, Slots s, ArrayRef names) {
  // The size must be read before names is moved into the slot.
  const std::int64_t c = cursor_moves::first(static_cast<std::int64_t>(names->size()));
  rt.set_sysmem(s.list, std::move(names));
  set_cursor(rt, s, c);
}

void close(Runtime& rt, Slots s) {
  rt.set_sysmem(s.list, Array::make());
  set_cursor(rt, s, 0);
}

}  // namespace qv::slot_list
