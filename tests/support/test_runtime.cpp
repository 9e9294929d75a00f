/*
 * Sets up a runtime whose hook records each error, answers a zero division with a value and throws
 * the rest; error_of catches that throw, so a zero division alone counts as no error raised.
 */
#include "test_runtime.hpp"

#include <gtest/gtest.h>

#include "qv/servers.hpp"
#include "qv/framework.hpp"

namespace qv::test {

TestRuntime::TestRuntime() {
  install_framework(rt);
  rt.set_error_hook([this](Runtime&, const ErrorRecord& e) -> Value {
    errors.push_back(e);
    if (e.gen_code == gen_code::kZeroDivision) return zero_division_answer;
    throw RaisedError{e};
  });
  qv_on(rt);
}

ErrorRecord TestRuntime::error_of(std::string_view text) {
  try {
    rt.evaluate(text);
  } catch (const RaisedError& e) {
    return e.record;
  }
  ADD_FAILURE() << "no error raised by " << text;
  return {};
}

}  // namespace qv::test
