#pragma once
// A runtime for tests: a recording console and an error hook that records and throws.

#include <string>
#include <vector>

#include "qv/console.hpp"
#include "qv/runtime.hpp"

namespace qv::test {

class RecordingConsole final : public Console {
 public:
  void set_colour(std::string_view colour) override { output += "<colour " + std::string(colour) + ">"; }
  void clear() override { output += "<clear>"; }
  void write(std::string_view text) override { output += text; }
  void wait_key() override { ++keys_waited; }

  std::string output;
  int keys_waited = 0;
};

// Thrown by the test hook so a test can see which error was raised.
struct RaisedError {
  ErrorRecord record;
};

struct TestRuntime {
  TestRuntime();

  RecordingConsole console;
  Runtime rt{console};
  std::vector<ErrorRecord> errors;
  // What the hook answers for a division by zero (the real handler answers 0).
  Value zero_division_answer = Value(0);

  // Evaluates and returns the raised error's record; fails the test when nothing was raised.
  ErrorRecord error_of(std::string_view text);
};

}  // namespace qv::test
