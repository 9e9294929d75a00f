#pragma once
// The process-wide error handler: division by zero and two table errors are recovered, every
// other error is logged with its mapped call stack, shown in a stop box and ends the process.

#include <string_view>

#include "qv/error_record.hpp"
#include "qv/value.hpp"

namespace qv {

class Runtime;

// Exit status of a process ended by a fatal error.
inline constexpr int kFatalErrorExitStatus = 1;
inline constexpr std::string_view kErrorBoxTitle = "Runtime Error";

// ERRORSYS: makes DEFERROR the runtime's error hook and initialises the log settings
// (logging on, default log path).
void install_error_handler(Runtime& rt);
// DEFERROR: returns only for the recoverable errors (0 for a division by zero, false for the
// two table errors).
Value default_error(Runtime& rt, const ErrorRecord& e);
// SHOWERROR: releases the kit's hot keys and fonts, closes the tables, shows the box, ends the
// process. `e` may be null; then the box always shows `text`.
[[noreturn]] void show_error(Runtime& rt, std::string_view text, const ErrorRecord* e);

// For a program's main, when std::bad_alloc reached it: the error goes through the handler as
// "Memory low" (logged, shown, status 1); should even that run out of memory, the process still
// ends with status 1 and the line "PROGRAM: out of memory" on standard error.
[[noreturn]] void end_out_of_memory(Runtime& rt, std::string_view program) noexcept;

}  // namespace qv
