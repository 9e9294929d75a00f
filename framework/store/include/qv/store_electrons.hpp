#pragma once
// Creating, reading, writing and deleting electrons through the domain.

#include "qv/store_lookup.hpp"
#include "qv/value.hpp"

namespace qv {

Value qv_cnele(Runtime& rt, Args args);
Value qv_eid(Runtime& rt, Args args = {});
Value qv_ename(Runtime& rt, Args args = {});
Value qv_evalue(Runtime& rt, Args args = {});
Value qv_sevalue(Runtime& rt, Args args);
Value qv_dae(Runtime& rt, Args args = {});
Value qv_daae(Runtime& rt, Args args = {});

// Advances the active server's electron counter and appends an electron record; returns its position.
std::size_t append_electron(Runtime& rt, const Value& server, const SubshellIds& ids, const Value& kind,
                            const Value& name, const Value& value);

}  // namespace qv
