/*
 * Implements BREAK, which leaves the running sequence by throwing its first argument as a
 * SequenceBreak, or raises a run-time error when no sequence is running.
 */
#include "qv/sequence.hpp"

#include "qv/runtime.hpp"

namespace qv {

namespace {
constexpr int kBreakOutsideSequence = 1165;
}  // namespace

Value qv_break(Runtime& rt, Args args) {
  if (rt.sequences().running == 0) {
    ErrorRecord e = argument_error(kBreakOutsideSequence, "BREAK");
    e.description = "BREAK outside BEGIN SEQUENCE";
    rt.fail(e);
  }
  throw SequenceBreak{arg(args, 1)};
}

void register_sequence_operations(FunctionRegistry& registry) { registry.set("BREAK", qv_break); }

}  // namespace qv
