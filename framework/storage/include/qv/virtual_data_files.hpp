#pragma once
// Virtual data files: tables kept in the atom store. A details subshell describes the fields, a data
// subshell holds one DATABLOCK electron per record; one file is open at a time.

#include "qv/value.hpp"

namespace qv {

// Defining, opening and closing.
Value qv_nvdf(Runtime& rt, Args args);
Value qv_ovdf(Runtime& rt, Args args);
Value qv_cvdf(Runtime& rt, Args args = {});
Value qv_gavdfname(Runtime& rt, Args args = {});
Value qv_sarea(Runtime& rt, Args args);
Value qv_gaanum(Runtime& rt, Args args = {});

// Records of the open file.
Value qv_addnr(Runtime& rt, Args args = {});
Value qv_deltr(Runtime& rt, Args args = {});
Value qv_gotofr(Runtime& rt, Args args = {});
Value qv_gotolr(Runtime& rt, Args args = {});
Value qv_gotonr(Runtime& rt, Args args = {});
Value qv_gotopr(Runtime& rt, Args args = {});
Value qv_grn(Runtime& rt, Args args = {});
Value qv_grc(Runtime& rt, Args args = {});
Value qv_lr(Runtime& rt, Args args = {});
Value qv_ur(Runtime& rt, Args args = {});

}  // namespace qv
