#pragma once
// Vessels: named lists of atom names, opened into SystemMemory slot 45 with the cursor in slot 46.

#include "qv/value.hpp"

namespace qv {

Value qv_newvessel(Runtime& rt, Args args);
Value qv_ovessel(Runtime& rt, Args args);
Value qv_cvessel(Runtime& rt, Args args = {});
Value qv_gtfaa(Runtime& rt, Args args = {});
Value qv_gtlaa(Runtime& rt, Args args = {});
Value qv_gtnaa(Runtime& rt, Args args = {});
Value qv_gtpaa(Runtime& rt, Args args = {});
Value qv_aname(Runtime& rt, Args args = {});
Value qv_aacount(Runtime& rt, Args args = {});
Value qv_saa(Runtime& rt, Args args = {});

}  // namespace qv
