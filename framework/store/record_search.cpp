// QV_SEARABOUT, QV_SEAROTHER and QV_TAR over the open virtual data file. The condition is parsed
// once per search and run once per record; the record operations are reached by name, so the
// store does not depend on the storage library.
#include "qv/record_search.hpp"

#include <string>

#include "qv/function_registry.hpp"
#include "qv/records.hpp"
#include "qv/runtime.hpp"

namespace qv {

namespace {

// The virtual data file operations a search walks with.
struct RecordWalk {
  Runtime& rt;
  const FunctionRegistry::Entry* first;
  const FunctionRegistry::Entry* next;
  const FunctionRegistry::Entry* load;

  static const FunctionRegistry::Entry* entry(Runtime& rt, std::string_view name) {
    const FunctionRegistry::Entry* e = rt.functions().find(name);
    if (!e) rt.fail(undefined_function(std::string(name)));
    return e;
  }

  explicit RecordWalk(Runtime& r)
      : rt(r), first(entry(r, "QV_GOTOFR")), next(entry(r, "QV_GOTONR")), load(entry(r, "QV_LR")) {}

  void call(const FunctionRegistry::Entry* e) { e->function(rt, {}); }
  std::int64_t record_number() { return rt.sysmem(slot::kVdfRecord).integer(); }
  std::int64_t record_count() { return rt.sysmem(slot::kVdfRecordCount).integer(); }
};

// Raised in place of the handler while the condition runs: a condition that cannot be evaluated
// ends the search without a match instead of stopping the program.
struct ConditionFailed {};

class ConditionErrors {
 public:
  explicit ConditionErrors(Runtime& rt) : rt_(rt), saved_(rt.error_hook()) {
    rt_.set_error_hook([](Runtime&, const ErrorRecord&) -> Value { throw ConditionFailed{}; });
  }
  ~ConditionErrors() { rt_.set_error_hook(std::move(saved_)); }
  ConditionErrors(const ConditionErrors&) = delete;
  ConditionErrors& operator=(const ConditionErrors&) = delete;

 private:
  Runtime& rt_;
  Runtime::ErrorHook saved_;
};

enum class Outcome { Match, NoMatch, Failed };

Outcome test_record(Runtime& rt, const CompiledExpression& condition) {
  try {
    ConditionErrors scope(rt);
    const Value result = rt.evaluator().run(condition);
    // Only the logical true matches; any other value is simply not a match.
    return result.is_logical() && result.logical() ? Outcome::Match : Outcome::NoMatch;
  } catch (const ConditionFailed&) {
    return Outcome::Failed;
  }
}

// The condition of a search, compiled once. Nullptr when there is no condition text: then the
// search finds nothing. A text that does not parse is a run-time error through the handler.
CompiledExpression compile_condition(Runtime& rt, const Value& condition) {
  if (!condition.is_text()) return nullptr;
  return rt.evaluator().compile(condition.text());
}

void set_found(Runtime& rt, bool found) { rt.set_sysmem(slot::kSearchResult, found); }

// Loads and tests records from the current one on, moving forward, until one matches, the last
// record has been tested, or the condition fails. The count is read again before each step.
bool scan(RecordWalk& walk, const CompiledExpression& condition, std::int64_t remaining_from) {
  for (std::int64_t counter = remaining_from; counter <= walk.record_count(); ++counter) {
    walk.call(walk.load);
    const Outcome outcome = test_record(walk.rt, condition);
    if (outcome == Outcome::Match) return true;
    if (outcome == Outcome::Failed) return false;
    walk.call(walk.next);
  }
  return false;
}

}  // namespace

Value qv_searabout(Runtime& rt, Args args) {
  const Value& condition = arg(args, 1);
  rt.set_sysmem(slot::kSearchCondition, condition);
  set_found(rt, false);  // stays false if the condition's parse error unwinds
  RecordWalk walk(rt);
  walk.call(walk.first);
  if (walk.record_count() < 1) return {};
  const CompiledExpression compiled = compile_condition(rt, condition);
  if (!compiled) return {};
  set_found(rt, scan(walk, compiled, 1));
  return {};
}

Value qv_searother(Runtime& rt, Args) {
  const Value condition = rt.sysmem(slot::kSearchCondition);
  set_found(rt, false);
  RecordWalk walk(rt);
  if (walk.record_number() == walk.record_count()) return {};
  const CompiledExpression compiled = compile_condition(rt, condition);
  if (!compiled) return {};  // before any QV_SEARABOUT the slot holds the number 0
  walk.call(walk.next);
  set_found(rt, scan(walk, compiled, walk.record_number()));
  return {};
}

Value qv_tar(Runtime& rt, Args) { return rt.sysmem(slot::kSearchResult); }

}  // namespace qv
