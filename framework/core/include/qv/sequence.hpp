#pragma once
// BEGIN SEQUENCE: BREAK(value) leaves the innermost running sequence; a sequence that has a
// RECOVER also receives the run-time errors raised inside it (as error values, with USING)
// instead of the error handler.

#include <vector>

#include "qv/call_stack.hpp"
#include "qv/error_record.hpp"
#include "qv/function_registry.hpp"
#include "qv/value.hpp"

namespace qv {

class Runtime;

// Thrown by BREAK to the innermost running sequence.
struct SequenceBreak {
  Value value;
};

// Thrown by Runtime::fail, in place of the handler, to the innermost sequence that recovers.
struct RecoveredError {
  ErrorRecord record;
  std::vector<CallStack::TracedFrame> trace;  // where it was raised, innermost first
};

// How many sequences are running, and how many of them recover errors.
struct SequenceState {
  int running = 0;
  int recovering = 0;
};

// Counts a sequence as running for the guard's life.
class SequenceGuard {
 public:
  SequenceGuard(SequenceState& state, bool recovers) : state_(state), recovers_(recovers) {
    ++state_.running;
    if (recovers_) ++state_.recovering;
  }
  ~SequenceGuard() {
    --state_.running;
    if (recovers_) --state_.recovering;
  }
  SequenceGuard(const SequenceGuard&) = delete;
  SequenceGuard& operator=(const SequenceGuard&) = delete;

 private:
  SequenceState& state_;
  bool recovers_;
};

// BREAK([value]): leaves the innermost running sequence; a run-time error outside any.
Value qv_break(Runtime& rt, Args args);
void register_sequence_operations(FunctionRegistry& registry);

}  // namespace qv
