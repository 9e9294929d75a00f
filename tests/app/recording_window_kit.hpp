#pragma once
// Stands in for the GUI kit and the library call in start-up tests: records every kit operation
// and every CALLDLL32 with its arguments and the call-stack frames active at that moment.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "qv/runtime.hpp"

namespace qv::test {

struct Frame {
  std::string name;
  int line;
  bool operator==(const Frame&) const = default;
};

struct RecordedCall {
  std::string name;
  std::vector<Value> args;
  std::vector<Frame> frames;  // innermost first
};

class RecordingWindowKit {
 public:
  explicit RecordingWindowKit(Runtime& rt);

  std::vector<RecordedCall> kit_calls;
  std::vector<RecordedCall> library_calls;
  std::int64_t window_handle = 1234567;
  std::int64_t library_result = 0;  // what each CALLDLL32 returns
  // What the user does while the message loop runs (the loop returns when this does).
  std::function<void(Runtime&)> during_loop;

  // The kit calls of one operation, in order.
  std::vector<const RecordedCall*> calls_of(std::string_view name) const;
  // Runs the action closure of the button defined under this name.
  void press(Runtime& rt, std::string_view button) const;

 private:
  void record(Runtime& rt, std::vector<RecordedCall>& into, std::string_view name, Args args);
};

}  // namespace qv::test
