/*
 * Takes source text through preprocessing, parsing and registration, stopping at the first error,
 * and then runs the STATIC initializers. What the registry receives for each function is a routine
 * that shares ownership of the whole program, so the program lives as long as one of its functions
 * can still be called.
 */
#include "script_loader.hpp"

#include <unordered_set>

#include "qv/runtime.hpp"
#include "qv/script_routine.hpp"
#include "script_executor.hpp"
#include "statement_parser.hpp"

namespace qv::script {

namespace {

// A loaded function as the registry holds it: called by name with an argument list, or by the
// interpreter directly in a frame it has entered.
class LoadedRoutine final : public ScriptRoutine {
 public:
  LoadedRoutine(std::shared_ptr<const ScriptProgram> program, std::shared_ptr<const ScriptFunction> function)
      : program_(std::move(program)), function_(std::move(function)) {}
  const FrameLayout& layout() const override { return function_->layout; }
  Value run_body(Runtime& rt) const override { return run_script_body(rt, *program_, *function_); }
  Value call(Runtime& rt, Args args) const { return call_script_function(rt, *program_, *function_, args); }

 private:
  // Statements hold views of the names in the program's `files`, so keeping the function alone
  // would not be enough.
  std::shared_ptr<const ScriptProgram> program_;
  std::shared_ptr<const ScriptFunction> function_;
};

}  // namespace

bool register_functions(Runtime& rt, const std::shared_ptr<ScriptProgram>& program, const Replaceable& replaceable,
                        LoadError& error) {
  // The whole program is checked before the first name is set, which is what lets a failure leave
  // the registry untouched. `names` catches a name given twice in this program, even a replaceable
  // one. An empty `replaceable` has to be tested before the call, because calling an empty
  // std::function throws.
  std::unordered_set<std::string> names;
  for (const auto& fn : program->functions)
    if ((rt.functions().contains(fn->name) && !(replaceable && replaceable(fn->name))) || !names.insert(fn->name).second) {
      error = {std::string(fn->file), fn->line, "function " + fn->name + " is already defined"};
      return false;
    }

  for (const auto& fn : program->functions) {
    auto routine = std::make_shared<const LoadedRoutine>(program, fn);
    // A plain pointer, kept valid by the shared pointer that the lambda beside it captures.
    const ScriptRoutine* direct = routine.get();
    rt.functions().set(
        fn->name, [routine](Runtime& r, Args args) { return routine->call(r, args); }, direct);
    // Read back after the name is set, because the frame name must view the registry's own string.
    fn->frame_name = rt.functions().find(fn->name)->name;
  }
  return true;
}

void initialize_statics(Runtime& rt, const ScriptProgram& program) {
  // Source order, so an initializer can use the STATICs above it. Each gets its own frame for
  // errors to point at.
  for (const StaticInitializer& s : program.statics) {
    CallStack::Guard frame(rt.call_stack(), "STATIC");
    frame.at(s.file, s.line);
    *s.cell = rt.evaluator().run(s.value);
  }
}

LoadResult load_script(Runtime& rt, std::string_view source, std::ostream& out, const std::string& file_name,
                       const IncludeSearch& search) {
  auto program = std::make_shared<ScriptProgram>();
  program->out = &out;
  LoadError error;
  Source preprocessed;
  if (!preprocess(source, file_name, search, preprocessed, error)) return {nullptr, error};
  // The lines view the file names; a swap keeps every element where it is.
  program->files.swap(preprocessed.files);
  if (!parse_statements(rt.variables(), preprocessed.lines, *program, error)) return {nullptr, error};
  if (!register_functions(rt, program, {}, error)) return {nullptr, error};
  initialize_statics(rt, *program);
  return {program, {}};
}

std::string load_error_text(std::string_view file_name, const LoadError& error) {
  const std::string_view file = error.file.empty() ? file_name : std::string_view(error.file);
  return std::string(file) + ":" + std::to_string(error.line) + ": " + error.message;
}

}  // namespace qv::script
