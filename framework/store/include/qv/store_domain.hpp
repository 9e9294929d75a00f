#pragma once
// The domain (SystemMemory slot 4, a shared array of electron positions) and its cursor (slot 5).

#include "qv/value.hpp"

namespace qv {

Value qv_setdomain(Runtime& rt, Args args);
Value qv_closedomain(Runtime& rt, Args args = {});
Value qv_aec(Runtime& rt, Args args = {});
Value qv_enum(Runtime& rt, Args args = {});
Value qv_gtfe(Runtime& rt, Args args = {});
Value qv_gtle(Runtime& rt, Args args = {});
Value qv_gtne(Runtime& rt, Args args = {});
Value qv_gtpe(Runtime& rt, Args args = {});

// The domain array itself; a slot that holds no array is given a new empty one.
ArrayRef domain_array(Runtime& rt);
std::int64_t domain_cursor(Runtime& rt);
void set_domain_cursor(Runtime& rt, std::int64_t cursor);
// domain[cursor], or 0 when there is no current entry.
std::int64_t current_domain_entry(Runtime& rt);

}  // namespace qv
