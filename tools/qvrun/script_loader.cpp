#include "script_loader.hpp"

#include <unordered_set>

#include "script_executor.hpp"
#include "script_lines.hpp"
#include "qv/runtime.hpp"

namespace qv::script {

LoadResult load_script(Runtime& rt, std::string_view source, std::ostream& out) {
  auto program = std::make_shared<ScriptProgram>();
  program->out = &out;
  LoadError error;
  if (!parse_statements(rt.evaluator(), script_lines(source), program->functions, error)) return {nullptr, error};

  std::unordered_set<std::string> names;
  for (const auto& fn : program->functions)
    if (rt.functions().contains(fn->name) || !names.insert(fn->name).second)
      return {nullptr, {fn->line, "function " + fn->name + " is already defined"}};

  for (const auto& fn : program->functions) {
    for (const std::string& p : fn->parameters) fn->slots.push_back(&rt.variables().slot(p));
    std::shared_ptr<const ScriptProgram> keep = program;
    std::shared_ptr<const ScriptFunction> function = fn;
    rt.functions().add(fn->name, [keep, function](Runtime& r, Args args) {
      return call_script_function(r, *keep, *function, args);
    });
    fn->frame_name = rt.functions().find(fn->name)->name;
  }
  return {program, {}};
}

std::string load_error_text(std::string_view file_name, const LoadError& error) {
  return std::string(file_name) + ":" + std::to_string(error.line) + ": " + error.message;
}

}  // namespace qv::script
