/*
 * Compiles expression texts into trees and runs them against one runtime. The text functions look
 * in the cache first and parse only on a miss; the tree then goes to the interpreter held in Impl.
 * The try_ functions hand a syntax error back to the caller, while compile and the two evaluate
 * functions raise it through the runtime.
 */
#include "qv/evaluator.hpp"

#include <cctype>

#include "compiled_text_cache.hpp"
#include "interpreter.hpp"
#include "parser.hpp"
#include "qv/error_record.hpp"
#include "qv/runtime.hpp"
#include "qv/text.hpp"

namespace qv {

namespace {
constexpr const char* kNotOneCall = "a call text must be one function call";

// A name and its argument list, nothing around them: "(F())" parses to the same tree as "F()".
bool is_one_call(std::string_view text, const ExpressionNode& root) {
  const std::string_view call = trim(text);
  return root.kind == NodeKind::Call && !call.empty() &&
         (std::isalpha(static_cast<unsigned char>(call.front())) || call.front() == '_') && call.back() == ')';
}
}  // namespace

struct Evaluator::Impl {
  explicit Impl(Runtime& rt) : runtime(rt), interpreter(rt) {}

  Runtime& runtime;
  expr::Interpreter interpreter;
  expr::CompiledTextCache cache{kCompiledTextCacheCapacity};
};

Evaluator::Evaluator(Runtime& runtime) : impl_(std::make_unique<Impl>(runtime)) {}
Evaluator::~Evaluator() = default;

expr::Interpreter& Evaluator::interpreter() { return impl_->interpreter; }

// Only successful parses are cached, so a bad text is parsed again each time; on a cache hit
// `error` is left untouched.
CompiledExpression Evaluator::try_compile(std::string_view text, std::string& error) {
  if (const CompiledExpression* cached = impl_->cache.find(text)) return *cached;
  CompiledExpression compiled = expr::parse_expression(text, error);
  if (compiled) impl_->cache.insert(text, compiled);
  return compiled;
}

// `out` is replaced only after the whole list has parsed, so a failure leaves its old contents.
bool Evaluator::try_compile_list(std::string_view text, std::vector<CompiledExpression>& out, std::string& error) {
  std::vector<expr::NodePtr> nodes;
  if (!expr::parse_expression_list(text, nodes, error)) return false;
  out.clear();
  for (expr::NodePtr& n : nodes) out.emplace_back(std::move(n));
  return true;
}

CompiledExpression Evaluator::compile(std::string_view text) {
  std::string error;
  CompiledExpression compiled = try_compile(text, error);
  if (!compiled) impl_->runtime.fail(syntax_error(std::string(text), error));
  return compiled;
}

// Needs a non-empty expression: it is dereferenced unchecked here and in the wrappers below, so a
// failed try_compile must be caught first.
Value Evaluator::run(const CompiledExpression& expression) { return impl_->interpreter.eval(*expression); }

std::optional<bool> Evaluator::truth(const CompiledExpression& expression) {
  return impl_->interpreter.truth(*expression);
}

void Evaluator::perform(const CompiledExpression& expression) { impl_->interpreter.perform(*expression); }

void Evaluator::assign(const CompiledExpression& name, Value v) { impl_->interpreter.write_target(*name, std::move(v)); }

// The pointer leads into the tree or the interpreter's storage, so do not keep it across code that
// may move the frame's stack.
const Value* Evaluator::peek(const CompiledExpression& expression) { return impl_->interpreter.peek(*expression); }

// False means nothing was changed: the target is no bound name, one side is not an integer, or the
// sum would overflow.
bool Evaluator::add_in_place(const CompiledExpression& name, const Value& step) {
  return impl_->interpreter.add_in_place(*name, step);
}

Value Evaluator::evaluate(std::string_view text) {
  // A copy, not the cached pointer: the code run may compile other texts and drop this one.
  if (const CompiledExpression* cached = impl_->cache.find(text)) return run(CompiledExpression(*cached));
  return run(compile(text));
}

Value Evaluator::evaluate_call(std::string_view text) {
  CompiledExpression compiled;
  if (const CompiledExpression* cached = impl_->cache.find(text))
    compiled = *cached;
  else
    compiled = compile(text);
  // Checked before running, so a refused text has no effect.
  if (!is_one_call(text, *compiled)) impl_->runtime.fail(syntax_error(std::string(text), kNotOneCall));
  return run(compiled);
}

std::size_t Evaluator::cached_texts() const { return impl_->cache.size(); }

}  // namespace qv
