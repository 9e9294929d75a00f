#include "qv/evaluator.hpp"

#include <functional>
#include <unordered_map>

#include "interpreter.hpp"
#include "parser.hpp"
#include "qv/error_record.hpp"
#include "qv/runtime.hpp"

namespace qv {

namespace {
// Lets the cache be searched with a string_view, so a hit allocates nothing.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
}  // namespace

struct Evaluator::Impl {
  explicit Impl(Runtime& rt) : runtime(rt), interpreter(rt) {}

  Runtime& runtime;
  expr::Interpreter interpreter;
  std::unordered_map<std::string, CompiledExpression, TextHash, std::equal_to<>> cache;
};

Evaluator::Evaluator(Runtime& runtime) : impl_(std::make_unique<Impl>(runtime)) {}
Evaluator::~Evaluator() = default;

expr::Interpreter& Evaluator::interpreter() { return impl_->interpreter; }

CompiledExpression Evaluator::try_compile(std::string_view text, std::string& error) {
  auto it = impl_->cache.find(text);
  if (it != impl_->cache.end()) return it->second;
  CompiledExpression compiled = expr::parse_expression(text, error);
  if (compiled) impl_->cache.emplace(std::string(text), compiled);
  return compiled;
}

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

Value Evaluator::run(const CompiledExpression& expression) { return impl_->interpreter.eval(*expression); }

Value Evaluator::evaluate(std::string_view text) {
  auto it = impl_->cache.find(text);
  if (it != impl_->cache.end()) return run(it->second);
  return run(compile(text));
}

}  // namespace qv
