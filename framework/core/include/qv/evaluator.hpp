#pragma once
// Call texts, conditions and field expressions: an xBase-flavoured expression language.
// Each distinct text is parsed once; later evaluations reuse the compiled form.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "qv/value.hpp"

namespace qv {

class Runtime;
struct ExpressionNode;  // the parsed form, private to the evaluator
namespace expr {
class Interpreter;
}

// A parsed expression; cheap to copy, safe to keep across evaluations.
using CompiledExpression = std::shared_ptr<const ExpressionNode>;

class Evaluator {
 public:
  explicit Evaluator(Runtime& runtime);
  ~Evaluator();
  Evaluator(const Evaluator&) = delete;
  Evaluator& operator=(const Evaluator&) = delete;

  // Parses (or takes from the cache) and evaluates. A text that does not parse is a run-time
  // error through the handler, with the text as the operation.
  Value evaluate(std::string_view text);
  // The cached compiled form; nullptr and a run-time error when the text does not parse.
  CompiledExpression compile(std::string_view text);
  Value run(const CompiledExpression& expression);

  // Like compile, but a text that does not parse yields nullptr and the reason in `error`,
  // without going to the handler (a script loader reports it with its own file and line).
  CompiledExpression try_compile(std::string_view text, std::string& error);
  // A comma-separated list of expressions (a print statement's values); empty text, empty list.
  bool try_compile_list(std::string_view text, std::vector<CompiledExpression>& out, std::string& error);

  // The tree walker, for code blocks called from outside an evaluation.
  expr::Interpreter& interpreter();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qv
