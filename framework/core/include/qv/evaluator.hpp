#pragma once
// Call texts, conditions and field expressions: an xBase-flavoured expression language.
// Each text is parsed once and its compiled form kept in a least-recently-used cache of
// kCompiledTextCacheCapacity texts, so texts that keep changing cannot grow memory without end.

#include <cstddef>
#include <memory>
#include <optional>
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

// A parsed expression; cheap to copy, safe to keep across evaluations (and after the cache
// has dropped its text).
using CompiledExpression = std::shared_ptr<const ExpressionNode>;

// Far more distinct texts than a program's resistances, conditions and scripts use, so a
// program that repeats its texts never parses one twice.
inline constexpr std::size_t kCompiledTextCacheCapacity = 4096;

class Evaluator {
 public:
  explicit Evaluator(Runtime& runtime);
  ~Evaluator();
  Evaluator(const Evaluator&) = delete;
  Evaluator& operator=(const Evaluator&) = delete;

  // Parses (or takes from the cache) and evaluates. A text that does not parse is a run-time
  // error through the handler, with the text as the operation.
  Value evaluate(std::string_view text);
  // Evaluates a call text: exactly one function call, a name and its argument list (whose
  // arguments are expressions). Any other text is a malformed call text, a run-time error
  // through the handler with the text as the operation.
  Value evaluate_call(std::string_view text);
  // The cached compiled form; nullptr and a run-time error when the text does not parse.
  CompiledExpression compile(std::string_view text);
  Value run(const CompiledExpression& expression);
  // A condition's truth, read without making a value where it can be; nullopt when the
  // expression's value is not a logical.
  std::optional<bool> truth(const CompiledExpression& expression);
  // Runs an expression for its effect alone (a statement): an assignment's value is not copied.
  void perform(const CompiledExpression& expression);
  // Stores a value in a compiled name (a variable, or a script's local or STATIC): what a
  // FOR loop does to its counter.
  void assign(const CompiledExpression& name, Value v);
  // A literal's value or a script name's storage, read where it lies without running anything;
  // nullptr for any other expression. Valid until the next evaluation.
  const Value* peek(const CompiledExpression& expression);
  // Adds a whole-number step to a script name holding a whole number, where it lies: what a FOR
  // loop does to its counter. False, and nothing done, when either is no whole number, the sum
  // does not fit, or the name is a named variable.
  bool add_in_place(const CompiledExpression& name, const Value& step);

  // Like compile, but a text that does not parse yields nullptr and the reason in `error`,
  // without going to the handler (a script loader reports it with its own file and line).
  CompiledExpression try_compile(std::string_view text, std::string& error);
  // A comma-separated list of expressions (a print statement's values); empty text, empty list.
  bool try_compile_list(std::string_view text, std::vector<CompiledExpression>& out, std::string& error);

  // How many texts the cache holds now; never more than kCompiledTextCacheCapacity.
  std::size_t cached_texts() const;

  // The tree walker, for code blocks called from outside an evaluation.
  expr::Interpreter& interpreter();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qv
