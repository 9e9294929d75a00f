#pragma once
// The error handler's operations as registered functions (scripts and call texts reach them by
// name). A record is passed as the array of error_record_value.hpp.

#include "qv/value.hpp"

namespace qv {

class FunctionRegistry;

void register_error_operations(FunctionRegistry& registry);

Value errorsys(Runtime& rt, Args args = {});
Value deferror(Runtime& rt, Args args);
Value errormessage(Runtime& rt, Args args);
Value showerror(Runtime& rt, Args args);
Value lshowdetailerror(Runtime& rt, Args args = {});
Value html_errorlog_op(Runtime& rt, Args args = {});
Value html_ini_op(Runtime& rt, Args args);
Value html_linetext_op(Runtime& rt, Args args);
Value html_line_op(Runtime& rt, Args args);
Value html_end_op(Runtime& rt, Args args);
Value seterrorlogfile(Runtime& rt, Args args);
Value qv_esmap(Runtime& rt, Args args);
Value neterr(Runtime& rt, Args args = {});

}  // namespace qv
