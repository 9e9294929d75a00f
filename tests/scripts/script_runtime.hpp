#pragma once
// A test runtime with the built-ins, loading scripts in-process and capturing what "?" prints.

#include <sstream>

#include "qv/builtins.hpp"
#include "script_loader.hpp"
#include "test_runtime.hpp"

namespace qv::test {

struct ScriptRuntime : TestRuntime {
  ScriptRuntime() { register_builtin_functions(rt.functions()); }

  script::LoadResult load(std::string_view source) { return script::load_script(rt, source, out); }

  std::ostringstream out;
};

}  // namespace qv::test
