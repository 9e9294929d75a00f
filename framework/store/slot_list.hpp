#pragma once
// A list of names held in one SystemMemory slot with its cursor in another: the open vessel's
// atoms and the open reaction's four item lists share these rules.

#include <cstddef>
#include <cstdint>

#include "qv/value.hpp"

namespace qv::slot_list {

struct Slots {
  std::size_t list;
  std::size_t cursor;
};

std::int64_t count(Runtime& rt, Slots s);
// The entry at the cursor; "" when the cursor is 0 or past the list.
Value current(Runtime& rt, Slots s);
void first(Runtime& rt, Slots s);
void last(Runtime& rt, Slots s);
void next(Runtime& rt, Slots s);
void previous(Runtime& rt, Slots s);
// Opening: cursor 1 when the new list has entries, else 0.
void open(Runtime& rt, Slots s, ArrayRef names);
void close(Runtime& rt, Slots s);

}  // namespace qv::slot_list
