#include "statement_parser.hpp"

#include "qv/text.hpp"

namespace qv::script {

namespace {

// Deeper nesting is refused so that running a statement cannot exhaust the stack.
constexpr std::size_t kMaxNesting = 64;

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

struct Failure {
  int line;
  std::string message;
};

// The leading word of a line and what follows it.
struct Words {
  std::string first;  // upper-cased
  std::string_view rest;
};

Words split_first_word(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && is_name_char(text[i])) ++i;
  return {upper(text.substr(0, i)), trim(text.substr(i))};
}

// An IF or DO WHILE whose end has not been reached yet.
struct Open {
  Statement* statement;
  Block* block;  // where the next statement goes
  bool has_else = false;
};

class StatementParser {
 public:
  StatementParser(Evaluator& evaluator, std::vector<std::shared_ptr<ScriptFunction>>& functions)
      : evaluator_(evaluator), functions_(functions) {}

  void parse(const std::vector<ScriptLine>& lines) {
    for (const ScriptLine& line : lines) {
      line_ = line.number;
      statement(line.text);
    }
    close_function();
  }

 private:
  [[noreturn]] void fail(std::string message) const { throw Failure{line_, std::move(message)}; }

  CompiledExpression expression(std::string_view text) {
    std::string error;
    CompiledExpression e = evaluator_.try_compile(text, error);
    if (!e) fail("syntax error: " + error);
    return e;
  }

  void nothing_after(const Words& w) const {
    if (!w.rest.empty()) fail(w.first + " takes nothing after it");
  }

  Block& current() {
    if (!open_.empty()) return *open_.back().block;
    if (!function_) fail("statement outside a FUNCTION or PROCEDURE");
    return function_->body;
  }

  Statement& add(StatementKind kind) {
    Block& block = current();
    Statement s;
    s.kind = kind;
    s.line = line_;
    block.push_back(std::move(s));
    return block.back();
  }

  void statement(std::string_view text) {
    if (text.front() == '?') {
      Statement& s = add(StatementKind::Print);
      std::string error;
      if (!evaluator_.try_compile_list(trim(text.substr(1)), s.values, error)) fail("syntax error: " + error);
      return;
    }
    const Words w = split_first_word(text);
    if (w.first == "FUNCTION" || w.first == "PROCEDURE") return header(w.rest);
    if (w.first == "IF") return open_if(w.rest);
    if (w.first == "ELSEIF") return else_branch(w, true);
    if (w.first == "ELSE") return else_branch(w, false);
    if (w.first == "ENDIF") return close(w, StatementKind::If, "ENDIF without IF");
    if (w.first == "DO") return open_while(w.rest);
    if (w.first == "ENDDO") return close(w, StatementKind::While, "ENDDO without DO WHILE");
    if (w.first == "EXIT") return loop_control(w, StatementKind::Exit);
    if (w.first == "LOOP") return loop_control(w, StatementKind::Loop);
    if (w.first == "RETURN") {
      Statement& s = add(StatementKind::Return);
      if (!w.rest.empty()) s.expression = expression(w.rest);
      return;
    }
    add(StatementKind::Expression).expression = expression(text);
  }

  void header(std::string_view rest) {
    close_function();
    const Words name = split_first_word(rest);
    if (name.first.empty() || (name.first[0] >= '0' && name.first[0] <= '9')) fail("function name expected");
    auto fn = std::make_shared<ScriptFunction>();
    fn->name = name.first;
    fn->line = line_;
    std::string_view params = name.rest;
    if (!params.empty()) {
      if (params.front() != '(' || params.back() != ')') fail("expected \"(parameters)\" after the function name");
      params = trim(params.substr(1, params.size() - 2));
      while (!params.empty()) {
        const Words p = split_first_word(params);
        if (p.first.empty()) fail("parameter name expected");
        fn->parameters.push_back(p.first);
        if (p.rest.empty()) break;
        if (p.rest.front() != ',') fail("expected \",\" between parameters");
        params = trim(p.rest.substr(1));
        if (params.empty()) fail("parameter name expected");
      }
    }
    function_ = fn;
    functions_.push_back(std::move(fn));
  }

  void close_function() {
    if (open_.empty()) return;
    const Statement& s = *open_.back().statement;
    line_ = s.line;
    fail(s.kind == StatementKind::If ? "IF without ENDIF" : "DO WHILE without ENDDO");
  }

  void push_open(Statement& s, Block& block) {
    if (open_.size() >= kMaxNesting) fail("blocks nested too deeply");
    open_.push_back({&s, &block});
  }

  void open_if(std::string_view condition) {
    if (condition.empty()) fail("IF needs a condition");
    CompiledExpression c = expression(condition);
    Statement& s = add(StatementKind::If);
    s.branches.push_back({line_, std::move(c), {}});
    push_open(s, s.branches.back().body);
  }

  void else_branch(const Words& w, bool has_condition) {
    if (open_.empty() || open_.back().statement->kind != StatementKind::If)
      fail(w.first + " without IF");
    Open& o = open_.back();
    if (o.has_else) fail(w.first + " after ELSE");
    CompiledExpression c;
    if (has_condition) {
      if (w.rest.empty()) fail("ELSEIF needs a condition");
      c = expression(w.rest);
    } else {
      nothing_after(w);
      o.has_else = true;
    }
    o.statement->branches.push_back({line_, std::move(c), {}});
    o.block = &o.statement->branches.back().body;
  }

  void open_while(std::string_view rest) {
    const Words w = split_first_word(rest);
    if (w.first != "WHILE") fail("DO must be followed by WHILE");
    if (w.rest.empty()) fail("DO WHILE needs a condition");
    CompiledExpression c = expression(w.rest);
    Statement& s = add(StatementKind::While);
    s.expression = std::move(c);
    push_open(s, s.body);
  }

  void close(const Words& w, StatementKind kind, const char* unmatched) {
    nothing_after(w);
    if (open_.empty() || open_.back().statement->kind != kind) fail(unmatched);
    open_.pop_back();
  }

  void loop_control(const Words& w, StatementKind kind) {
    nothing_after(w);
    bool in_loop = false;
    for (const Open& o : open_) in_loop = in_loop || o.statement->kind == StatementKind::While;
    if (!in_loop) fail(w.first + " outside DO WHILE");
    add(kind);
  }

  Evaluator& evaluator_;
  std::vector<std::shared_ptr<ScriptFunction>>& functions_;
  std::shared_ptr<ScriptFunction> function_;
  std::vector<Open> open_;
  int line_ = 0;
};

}  // namespace

bool parse_statements(Evaluator& evaluator, const std::vector<ScriptLine>& lines,
                      std::vector<std::shared_ptr<ScriptFunction>>& functions, LoadError& error) {
  try {
    StatementParser(evaluator, functions).parse(lines);
    return true;
  } catch (const Failure& f) {
    error = {f.line, f.message};
    return false;
  }
}

}  // namespace qv::script
