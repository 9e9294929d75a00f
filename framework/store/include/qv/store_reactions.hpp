#pragma once
// Reactions: named items of four kinds, opened into four lists (slots 47 to 50) with cursors (51 to 54).

#include "qv/value.hpp"

namespace qv {

class FunctionRegistry;

Value qv_newreaction(Runtime& rt, Args args);
Value qv_newritem(Runtime& rt, Args args);
Value qv_ar(Runtime& rt, Args args);
Value qv_unar(Runtime& rt, Args args = {});

// The 24 item operations (counts, current names, first, last, next, previous per item kind).
void register_reaction_item_operations(FunctionRegistry& registry);

}  // namespace qv
