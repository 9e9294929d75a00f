#pragma once
// A fresh runtime per input whose error handler unwinds instead of ending the process.

#include "qv/builtins.hpp"
#include "qv/console.hpp"
#include "qv/runtime.hpp"

namespace qv::fuzz {

class SilentConsole final : public Console {
 public:
  void set_colour(std::string_view) override {}
  void clear() override {}
  void write(std::string_view) override {}
  void wait_key() override {}
};

struct FuzzRuntime {
  FuzzRuntime() {
    rt.set_error_hook([](Runtime&, const ErrorRecord& e) -> Value {
      if (e.gen_code == gen_code::kZeroDivision) return Value(0);
      throw ErrorUnwind(e);
    });
    register_builtin_functions(rt.functions());
    limit_calls("EVAL");
  }
  // Calls of `name` beyond the budget unwind: exponential recursion would otherwise run for ever.
  void limit_calls(std::string_view name) {
    const FunctionRegistry::Entry* entry = rt.functions().find(name);
    if (!entry) return;
    rt.functions().set(name, [this, inner = entry->function](Runtime& r, Args args) {
      if (++calls > kCallBudget) throw ErrorUnwind(bound_error("fuzz call budget"));
      return inner(r, args);
    });
  }

  static constexpr int kCallBudget = 20000;
  int calls = 0;
  SilentConsole console;
  Runtime rt{console};
};

}  // namespace qv::fuzz
