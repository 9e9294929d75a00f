/*
 * Builds the statements of each function in a single pass over the preprocessed lines. The parser
 * looks at the first word of a line, compiles the expressions in it through the scope of the
 * current function, and appends a Statement to whichever block is open; a stack of unfinished
 * structures tells which one that is. Small text helpers split a line without being misled by
 * literals and brackets. The first error is thrown as a Failure and becomes a LoadError before it
 * can leave. The two line tests near the end use the words of a line alone and need no parser.
 */
#include "statement_parser.hpp"

#include <optional>

#include "qv/script_scope.hpp"
#include "qv/text.hpp"
#include "qv/variable_registry.hpp"

namespace qv::script {

namespace {

// Deeper nesting is refused so that running a statement cannot exhaust the stack.
constexpr std::size_t kMaxNesting = 64;

bool is_name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }

// Thrown by StatementParser::fail and caught in the free function parse, which copies the file
// name because this is just a view of it.
struct Failure {
  std::string_view file;
  int line;
  std::string message;
};

// The leading word of a line and what follows it.
struct Words {
  std::string first;  // upper-cased
  std::string_view rest;
};

// The word can be empty or start with a digit: "(a)" gives no word and the whole text as the rest,
// "2x" gives "2X". Callers that need a name therefore test its first character too. `rest` stays a
// view into `text`.
Words split_first_word(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && is_name_char(text[i])) ++i;
  return {upper(text.substr(0, i)), trim(text.substr(i))};
}

// Walks a text outside its literals and brackets, telling `at` each top-level position.
template <class At>
std::size_t scan_top_level(std::string_view text, const At& at) {
  // Remembers which mark opened the literal, so the other kind of quote inside it is ordinary
  // text.
  char quote = '\0';
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      if (c == quote) quote = '\0';
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(' || c == '[' || c == '{') {
      // Quotes and brackets are handled before `at` is asked, so a callback cannot stop at one.
      // find_keyword and is_target rely on this to step over whole groups.
      ++depth;
    } else if (c == ')' || c == ']' || c == '}') {
      --depth;
    } else if (depth == 0 && at(i)) {
      return i;
    }
  }
  return std::string_view::npos;
}

// The pieces of a list separated by top-level commas.
std::vector<std::string_view> split_list(std::string_view text) {
  // "1, {2, 3}, f(4, 5)" gives three items, since the inner commas are at depth 1. The last round
  // finds no comma and takes all that is left. A trailing comma, or an empty text, yields an empty
  // item, which the callers refuse.
  std::vector<std::string_view> items;
  for (;;) {
    const std::size_t comma = scan_top_level(text, [&](std::size_t i) { return text[i] == ','; });
    items.push_back(trim(text.substr(0, comma)));
    if (comma == std::string_view::npos) return items;
    text = text.substr(comma + 1);
  }
}

// Where a keyword stands as a word of its own at the top level; npos when it does not.
std::size_t find_keyword(std::string_view text, std::string_view keyword) {
  // In "1 TO total" the first TO matches, having a blank on both sides; the "to" of "total" would
  // not, because a name character follows it.
  return scan_top_level(text, [&](std::size_t i) {
    if (i > 0 && is_name_char(text[i - 1])) return false;
    if (i + keyword.size() > text.size() || !equals_ignoring_case(text.substr(i, keyword.size()), keyword)) return false;
    const std::size_t end = i + keyword.size();
    return end == text.size() || !is_name_char(text[end]);
  });
}

// "name" or "name := value": the name and the value's text (empty when none).
struct Declared {
  std::string_view name;
  std::string_view value;
};

// A line that starts with a statement's word but goes on as an expression ("next := 1") is one.
bool continues_as_expression(std::string_view rest) {
  // "[" covers an array that shares its name with a keyword, as in next[1] := 2. "(" is left out,
  // so "IF(x)" is still an IF.
  static constexpr std::string_view kAssigning[] = {":=", "+=", "-=", "*=", "/=", "++", "--", "["};
  for (std::string_view a : kAssigning)
    if (rest.starts_with(a)) return true;
  return rest.starts_with('=') && !rest.starts_with("==");
}

// What "=" can assign to: a name, then any bracketed indexes (a[1][2]).
bool is_target(std::string_view text) {
  std::size_t i = 0;
  if (text.empty() || !is_name_start(text.front())) return false;
  while (i < text.size() && is_name_char(text[i])) ++i;
  const std::string_view indexes = trim(text.substr(i));
  if (indexes.empty()) return true;
  // Having brackets at both ends is not proof enough: "[1] + b[2]" has them too, and the scan
  // below stops at its plus sign. "[1][2]" passes, as the scan steps over both groups.
  if (indexes.front() != '[' || indexes.back() != ']') return false;
  // Only bracket groups may follow: nothing but blanks between them.
  const std::size_t other = scan_top_level(indexes, [&](std::size_t at) { return indexes[at] != ' '; });
  return other == std::string_view::npos;
}

// An expression statement that stores a value (n := 1, a[2] = 3, n++, --n, total += n), as
// opposed to one the prompt shows the value of. A lone "=" assigns only after a target, as the
// statement's compiler reads it.
bool assigns(std::string_view text) {
  static constexpr std::string_view kAssigning[] = {":=", "+=", "-=", "*=", "/=", "++", "--"};
  // "n := 1" stops at the colon and "a[2] = 3" at the equals sign, after the target a[2]. "a <= 3"
  // and "a == 3" are comparisons, and "x + y = 3" has no target before its "=". "f(n := 1)"
  // assigns inside brackets, where the scan does not look, so it counts as a value to show.
  const std::size_t at = scan_top_level(text, [&](std::size_t i) {
    for (std::string_view a : kAssigning)
      if (text.substr(i).starts_with(a)) return true;
    if (text[i] != '=') return false;
    const bool comparing = (i + 1 < text.size() && text[i + 1] == '=') ||
                           (i > 0 && std::string_view("=<>!:").find(text[i - 1]) != std::string_view::npos);
    return !comparing && is_target(trim(text.substr(0, i)));
  });
  return at != std::string_view::npos;
}

enum class OpenKind { If, Case, While, For, ForEach, Switch, Sequence };

// A structure whose end has not been reached yet.
struct Open {
  OpenKind kind;
  // Points into the enclosing block's vector. It stays valid because that block gets no further
  // statement until this structure is closed: new ones go to the innermost block.
  Statement* statement;
  Block* block;  // where the next statement goes; null before a DO CASE's or SWITCH's first CASE
  int line;
  bool has_else = false;     // If, Case, Switch: ELSE or OTHERWISE seen
  bool in_recovery = false;  // Sequence: RECOVER seen
};

struct Closing {
  OpenKind kind;
  const char* opening;  // how the structure is written
  const char* ending;   // its usual end
};

constexpr Closing kClosings[] = {{OpenKind::If, "IF", "ENDIF"},
                                 {OpenKind::Case, "DO CASE", "ENDCASE"},
                                 {OpenKind::While, "DO WHILE", "ENDDO"},
                                 {OpenKind::For, "FOR", "NEXT"},
                                 {OpenKind::ForEach, "FOR EACH", "NEXT"},
                                 {OpenKind::Switch, "SWITCH", "ENDSWITCH"},
                                 {OpenKind::Sequence, "BEGIN SEQUENCE", "END SEQUENCE"}};

// Each OpenKind has a row in the table; the last return just gives the function a value on every
// path. A new kind needs a row, or its errors would speak of IF.
const Closing& closing(OpenKind kind) {
  for (const Closing& c : kClosings)
    if (c.kind == kind) return c;
  return kClosings[0];
}

bool is_loop(OpenKind kind) { return kind == OpenKind::While || kind == OpenKind::For || kind == OpenKind::ForEach; }

class StatementParser {
 public:
  StatementParser(VariableRegistry& variables, ScriptProgram& program, bool prompt)
      : variables_(variables), program_(program), prompt_(prompt) {}

  // One object serves one parse. The closing call at the end matters as much as the lines: it
  // reports a structure left open and gives the last function its layout.
  void parse(const std::vector<SourceLine>& lines) {
    if (prompt_) start_entry(lines);
    for (const SourceLine& line : lines) {
      file_ = line.file;
      line_ = line.number;
      statement(line.text);
    }
    close_function();
  }

 private:
  [[noreturn]] void fail(std::string message) const { throw Failure{file_, line_, std::move(message)}; }

  // The scope and the function are set up together and dropped together, so a missing scope means
  // that no function is open.
  FunctionScope& scope() {
    if (!scope_) fail("statement outside a FUNCTION or PROCEDURE");
    return *scope_;
  }

  // A null result from the compiler means failure, with the reason in `error`. `statement` is set
  // by expression_statement alone, for a text that is a whole statement and not a value within
  // one.
  CompiledExpression expression(std::string_view text, bool statement = false) {
    std::string error;
    CompiledExpression e = scope().compile(text, error, statement);
    if (!e) fail("syntax error: " + error);
    return e;
  }

  // A variable a statement assigns to: a name.
  CompiledExpression variable(std::string_view text, std::string_view statement) {
    // Anything after the first word is refused, so "a[1]" cannot be a loop's counter or a RECOVER
    // variable.
    const Words w = split_first_word(text);
    if (w.first.empty() || !is_name_start(w.first.front()) || !w.rest.empty())
      fail(std::string(statement) + " needs a variable name");
    return expression(text);
  }

  void nothing_after(const Words& w) const {
    if (!w.rest.empty()) fail(w.first + " takes nothing after it");
  }

  // Where the next statement belongs: the innermost open structure's block, or the function's body
  // when none is open. Callers also use it as a check before they declare or compile anything, so
  // that a misplaced line gets the error about its place.
  Block& current() {
    if (open_.empty()) {
      if (!function_) fail("statement outside a FUNCTION or PROCEDURE");
      return function_->body;
    }
    if (!open_.back().block) fail(std::string("statement before the first CASE of ") + closing(open_.back().kind).opening);
    return *open_.back().block;
  }

  // The reference holds until the next statement is added to the same block, which may move the
  // vector's elements. Callers fill the statement in at once, or push it as open.
  Statement& add(StatementKind kind) {
    Block& block = current();
    Statement s;
    s.kind = kind;
    s.file = file_;
    s.line = line_;
    block.push_back(std::move(s));
    return block.back();
  }

  // `block` may be null, for a structure that takes statements only after its first CASE. With 64
  // structures open, the next one is refused.
  void push_open(OpenKind kind, Statement& s, Block* block) {
    if (open_.size() >= kMaxNesting) fail("blocks nested too deeply");
    open_.push_back({kind, &s, block, line_});
  }

  void statement(std::string_view text) {
    if (text.starts_with("??")) return print(StatementKind::PrintSame, text.substr(2));
    if (text.front() == '?') return print(StatementKind::Print, text.substr(1));
    const Words w = split_first_word(text);
    if (w.first.empty() || continues_as_expression(w.rest)) return expression_statement(text);
    if (w.first == "FUNCTION" || w.first == "PROCEDURE") return header(w.rest);
    if (w.first == "LOCAL") return locals(w.rest);
    if (w.first == "STATIC") return statics(w.rest);
    if (w.first == "PRIVATE") return memvars(StatementKind::Private, w.rest);
    if (w.first == "PUBLIC") return memvars(StatementKind::Public, w.rest);
    if (w.first == "IF") return open_if(w.rest);
    if (w.first == "ELSEIF") return else_branch(w, true);
    if (w.first == "ELSE") return else_branch(w, false);
    if (w.first == "ENDIF") return close(w, OpenKind::If, "ENDIF without IF");
    if (w.first == "DO") return do_statement(w.rest);
    if (w.first == "WHILE") return open_while(w.rest);
    if (w.first == "ENDDO") return close(w, OpenKind::While, "ENDDO without DO WHILE");
    if (w.first == "CASE") return case_branch(w.rest);
    if (w.first == "OTHERWISE") return otherwise(w);
    if (w.first == "ENDCASE") return close(w, OpenKind::Case, "ENDCASE without DO CASE");
    if (w.first == "FOR") return open_for(w.rest);
    if (w.first == "NEXT" || w.first == "ENDFOR") return close_for(w);
    if (w.first == "SWITCH") return open_switch(w.rest);
    if (w.first == "ENDSWITCH") return close(w, OpenKind::Switch, "ENDSWITCH without SWITCH");
    if (w.first == "BEGIN") return open_sequence(w.rest);
    if (w.first == "RECOVER") return recover(w.rest);
    if (w.first == "END") return end(w.rest);
    if (w.first == "ENDSEQUENCE") return close(w, OpenKind::Sequence, "END SEQUENCE without BEGIN SEQUENCE");
    if (w.first == "EXIT") return exit(w);
    if (w.first == "LOOP") return loop(w);
    if (w.first == "BREAK" && !w.rest.starts_with('(')) {
      // "BREAK x" is compiled as the call BREAK(x), and a bare BREAK as BREAK(). The form already
      // written with a parenthesis reaches the ordinary expression path by itself.
      add(StatementKind::Expression).expression = expression("BREAK(" + std::string(w.rest) + ")");
      return;
    }
    if (w.first == "RETURN") {
      Statement& s = add(StatementKind::Return);
      if (!w.rest.empty()) s.expression = expression(w.rest);
      return;
    }
    expression_statement(text);
  }

  void expression_statement(std::string_view text) {
    current();
    // At the prompt "2 + 3" becomes a Print and shows 5, while "n := 5" runs silently. Inside an
    // IF or a loop nothing is shown, even at the prompt, since open_ is not empty there.
    if (in_entry() && open_.empty() && !assigns(text)) {
      add(StatementKind::Print).values.push_back(expression(text));
      return;
    }
    add(StatementKind::Expression).expression = expression(text, true);
  }

  void print(StatementKind kind, std::string_view values) {
    Statement& s = add(kind);
    values = trim(values);
    // A bare "?" keeps its statement with no values, which prints an empty line.
    if (values.empty()) return;
    for (std::string_view v : split_list(values)) {
      if (v.empty()) fail("syntax error: unexpected end of text");
      s.values.push_back(expression(v));
    }
  }

  // --- functions and declarations ------------------------------------------------------------

  // The prompt's statements outside any FUNCTION, compiled as a function of their own.
  void start_entry(const std::vector<SourceLine>& lines) {
    auto entry = std::make_shared<ScriptFunction>();
    entry->name = kPromptEntryName;
    // Views the entry's own name, which lives as long as the entry does. Other functions get their
    // frame name from the registry, but the entry is not in `functions` and so is not registered.
    entry->frame_name = entry->name;
    if (!lines.empty()) {
      entry->file = lines.front().file;
      entry->line = lines.front().number;
    }
    scope_ = std::make_unique<FunctionScope>(file_scope_);
    function_ = entry;
    program_.entry = std::move(entry);
  }

  // False again once a FUNCTION line has closed the entry; the lines after it belong to that
  // function.
  bool in_entry() const { return prompt_ && function_ && function_ == program_.entry; }

  void refuse_in_entry(std::string_view word) const {
    if (in_entry())
      fail(std::string(word) + " belongs in a FUNCTION: at the prompt assign the variable (name := value), "
                               "it stays until qvrun ends");
  }

  // A FUNCTION line is also what ends the function before it, so a structure left open there is
  // reported now, at the line that opened it.
  void header(std::string_view rest) {
    close_function();
    const Words name = split_first_word(rest);
    if (name.first.empty() || !is_name_start(name.first.front())) fail("function name expected");
    auto fn = std::make_shared<ScriptFunction>();
    fn->name = name.first;
    fn->file = file_;
    fn->line = line_;
    scope_ = std::make_unique<FunctionScope>(file_scope_);
    std::string_view params = name.rest;
    if (!params.empty()) {
      // The parentheses may be left out altogether, and "()" leaves nothing for the loop below.
      if (params.front() != '(' || params.back() != ')') fail("expected \"(parameters)\" after the function name");
      params = trim(params.substr(1, params.size() - 2));
      while (!params.empty()) {
        // For "a, b" the first round takes A and leaves ", b"; the second takes B, leaves nothing
        // and ends the loop. "a," fails at the check after the comma, as no name follows.
        const Words p = split_first_word(params);
        if (p.first.empty()) fail("parameter name expected");
        if (!scope_->declare_parameter(p.first)) fail("parameter " + p.first + " is declared twice");
        fn->parameters.push_back(p.first);
        if (p.rest.empty()) break;
        if (p.rest.front() != ',') fail("expected \",\" between parameters");
        params = trim(p.rest.substr(1));
        if (params.empty()) fail("parameter name expected");
      }
    }
    function_ = fn;
    program_.functions.push_back(std::move(fn));
  }

  void close_function() {
    if (!open_.empty()) {
      // Moves the error from the current line to the one that opened the structure. Nothing has to
      // be put back, because fail throws.
      line_ = open_.back().line;
      file_ = open_.back().statement->file;
      const Closing& c = closing(open_.back().kind);
      fail(std::string(c.opening) + " without " + c.ending);
    }
    // The layout is taken this late because a LOCAL may stand anywhere in the body, so the scope
    // is complete only at its end.
    if (function_) function_->layout = scope_->finish();
    function_.reset();
    scope_.reset();
  }

  // Splits at the first ":=", so "a := b := 2" declares a with the value "b := 2". A name with
  // anything after it, as in "a b", is refused, and so is a ":=" with no value.
  Declared declared(std::string_view item, const char* statement) {
    const std::size_t assign = item.find(":=");
    Declared d{trim(item.substr(0, assign)), assign == std::string_view::npos ? "" : trim(item.substr(assign + 2))};
    const Words w = split_first_word(d.name);
    if (w.first.empty() || !is_name_start(w.first.front()) || !w.rest.empty())
      fail(std::string(statement) + " needs a name, or a name := value");
    if (assign != std::string_view::npos && d.value.empty()) fail(std::string(statement) + " needs a value after :=");
    return d;
  }

  void locals(std::string_view rest) {
    current();
    refuse_in_entry("LOCAL");
    if (rest.empty()) fail("LOCAL needs a name");
    // "LOCAL a, b := 2" becomes two statements, "a := NIL" and "b := (2)". The parentheses keep
    // the value together as one operand. Each name is declared before its assignment is compiled,
    // and a later value can use an earlier name.
    for (std::string_view item : split_list(rest)) {
      const Declared d = declared(item, "LOCAL");
      if (!scope().declare_local(d.name)) fail(upper(d.name) + " is declared twice");
      // Run where it stands: a LOCAL in a loop starts again each time round.
      const std::string init = std::string(d.name) + " := " + (d.value.empty() ? "NIL" : "(" + std::string(d.value) + ")");
      add(StatementKind::Expression).expression = expression(init);
    }
  }

  void statics(std::string_view rest) {
    const Words w = split_first_word(rest);
    // "STATIC FUNCTION" starts a function just as FUNCTION does. This is tested before the refusal
    // at the prompt, where functions are allowed.
    if (w.first == "FUNCTION" || w.first == "PROCEDURE") return header(w.rest);
    refuse_in_entry("STATIC");
    if (rest.empty()) fail("STATIC needs a name");
    for (std::string_view item : split_list(rest)) {
      const Declared d = declared(item, "STATIC");
      std::string error;
      CompiledExpression init;
      // A STATIC inside a function is declared in that function's scope; one above the first
      // function goes to the file's scope, which is handed to each function's scope.
      if (function_) {
        if (!scope_->declare_static(d.name)) fail(upper(d.name) + " is declared twice");
        if (!d.value.empty()) init = scope_->compile_static_initializer(d.value, error);
      } else {
        if (!file_scope_.declare_static(d.name)) fail(upper(d.name) + " is declared twice");
        if (!d.value.empty()) {
          // Compiling needs a function scope and none is open here, so one is made for this value
          // alone.
          FunctionScope file_level(file_scope_);
          init = file_level.compile_static_initializer(d.value, error);
          file_level.finish();
        }
      }
      if (!d.value.empty() && !init) fail("syntax error: " + error);
      // Without a value there is nothing to run, so no initializer is recorded. The others are
      // appended in source order, which is the order they run in.
      if (init) {
        const Cell cell = function_ ? scope_->static_cell(d.name) : file_scope_.find(upper(d.name));
        program_.statics.push_back({cell, std::move(init), file_, line_});
      }
    }
  }

  void memvars(StatementKind kind, std::string_view rest) {
    const char* word = kind == StatementKind::Private ? "PRIVATE" : "PUBLIC";
    current();
    // PUBLIC is allowed at the prompt, as its variables outlive the entry; PRIVATE ones would be
    // gone when the entry returns.
    if (kind == StatementKind::Private) refuse_in_entry(word);
    if (rest.empty()) fail(std::string(word) + " needs a name");
    Statement& s = add(kind);
    for (std::string_view item : split_list(rest)) {
      const Declared d = declared(item, word);
      // The value is compiled first: it may read the name's earlier value.
      CompiledExpression value = d.value.empty() ? nullptr : expression(d.value);
      if (!scope().declare_memvar(d.name)) fail(upper(d.name) + " is declared twice");
      // The program keeps the slot's address, so the registry must outlive it and must not move
      // its slots.
      s.memvars.push_back({&variables_.slot(upper(d.name)), std::move(value)});
    }
  }

  // --- IF, DO CASE, SWITCH ----------------------------------------------------------------------

  void open_if(std::string_view condition) {
    if (condition.empty()) fail("IF needs a condition");
    CompiledExpression c = expression(condition);
    Statement& s = add(StatementKind::If);
    s.branches.push_back({"IF", file_, line_, std::move(c), {}});
    // The branch is stored first and then pointed to, since the body that collects the statements
    // has to be the one inside the vector.
    push_open(OpenKind::If, s, &s.branches.back().body);
  }

  void else_branch(const Words& w, bool has_condition) {
    if (open_.empty() || open_.back().kind != OpenKind::If) fail(w.first + " without IF");
    Open& o = open_.back();
    // An arm with no condition is taken whenever it is reached, so nothing after an ELSE could
    // run.
    if (o.has_else) fail(w.first + " after ELSE");
    CompiledExpression c;
    if (has_condition) {
      if (w.rest.empty()) fail("ELSEIF needs a condition");
      c = expression(w.rest);
    } else {
      nothing_after(w);
      o.has_else = true;
    }
    // ELSE gets the label "ELSEIF" too; the label is used for the error of a condition, and ELSE
    // has none.
    add_branch(o, "ELSEIF", std::move(c));
  }

  void add_branch(Open& o, const char* what, CompiledExpression condition) {
    o.statement->branches.push_back({what, file_, line_, std::move(condition), {}});
    // Adding an arm may move the earlier ones in memory, so the block pointer has to be set anew.
    // No other pointer goes into them, as structures inside the previous arm are closed by now.
    o.block = &o.statement->branches.back().body;
  }

  // Serves both DO CASE and SWITCH. The arm is stored in the same way; its expression is a
  // condition in the one and a value to compare in the other, which the executor knows from the
  // statement's kind.
  void case_branch(std::string_view rest) {
    if (open_.empty() || (open_.back().kind != OpenKind::Case && open_.back().kind != OpenKind::Switch))
      fail("CASE without DO CASE or SWITCH");
    Open& o = open_.back();
    // The executor picks the first arm that holds, and OTHERWISE always does, so a CASE after it
    // would not be tried.
    if (o.has_else) fail("CASE after OTHERWISE");
    if (rest.empty()) fail(o.kind == OpenKind::Case ? "CASE needs a condition" : "CASE needs a value");
    add_branch(o, "CASE", expression(rest));
  }

  void otherwise(const Words& w) {
    nothing_after(w);
    if (open_.empty() || (open_.back().kind != OpenKind::Case && open_.back().kind != OpenKind::Switch))
      fail("OTHERWISE without DO CASE or SWITCH");
    Open& o = open_.back();
    if (o.has_else) fail("OTHERWISE after OTHERWISE");
    o.has_else = true;
    add_branch(o, "OTHERWISE", nullptr);
  }

  void open_switch(std::string_view rest) {
    if (rest.empty()) fail("SWITCH needs a value");
    CompiledExpression value = expression(rest);
    Statement& s = add(StatementKind::Switch);
    s.expression = std::move(value);
    // No block yet: current refuses statements until the first CASE supplies one.
    push_open(OpenKind::Switch, s, nullptr);
  }

  // --- loops --------------------------------------------------------------------------------------

  // DO WHILE, DO CASE, or DO name [WITH arguments], a procedure call.
  void do_statement(std::string_view rest) {
    const Words w = split_first_word(rest);
    if (w.first == "WHILE") return open_while(w.rest);
    if (w.first == "CASE") {
      nothing_after(w);
      // DO CASE runs as an If statement whose arms are its CASEs. OpenKind::Case exists for the
      // parser, to tell ENDCASE from ENDIF and to accept CASE.
      push_open(OpenKind::Case, add(StatementKind::If), nullptr);
      return;
    }
    if (w.first.empty() || !is_name_start(w.first.front())) fail("DO must be followed by WHILE, CASE or a procedure name");
    std::string_view arguments;
    if (!w.rest.empty()) {
      const Words with = split_first_word(w.rest);
      if (with.first != "WITH" || with.rest.empty()) fail("expected WITH and arguments after DO " + w.first);
      arguments = with.rest;
    }
    // "DO calc WITH a, b" is compiled as CALC(a, b), and "DO calc" as CALC().
    add(StatementKind::Expression).expression = expression(w.first + "(" + std::string(arguments) + ")");
  }

  void open_while(std::string_view condition) {
    if (condition.empty()) fail("DO WHILE needs a condition");
    CompiledExpression c = expression(condition);
    Statement& s = add(StatementKind::While);
    s.expression = std::move(c);
    push_open(OpenKind::While, s, &s.body);
  }

  // FOR name := start TO limit [STEP step], or FOR EACH name IN array.
  void open_for(std::string_view rest) {
    const Words each = split_first_word(rest);
    if (each.first == "EACH") return open_for_each(each.rest);
    // "i := 1 TO 10 STEP 2" is cut at TO into "i := 1" and "10 STEP 2", and the second part at
    // STEP into "10" and "2". The 2 and the 4 added to the positions are the lengths of the
    // keywords.
    const std::size_t to = find_keyword(rest, "TO");
    if (to == std::string_view::npos) fail("FOR needs TO");
    std::string_view start = trim(rest.substr(0, to));
    std::string_view limit = trim(rest.substr(to + 2));
    std::string_view step;
    if (const std::size_t at = find_keyword(limit, "STEP"); at != std::string_view::npos) {
      step = trim(limit.substr(at + 4));
      limit = trim(limit.substr(0, at));
      if (step.empty()) fail("STEP needs a value");
    }
    // ":=" is looked for first because it contains the "=" of the other form. For "i = 1" the sign
    // is at 2 and the value starts at 3. When ":=" is missing, `value_at` holds no usable position
    // until it is set again below.
    std::size_t assign = start.find(":=");
    std::size_t value_at = assign + 2;
    if (assign == std::string_view::npos) {
      assign = start.find('=');
      value_at = assign + 1;
    }
    if (assign == std::string_view::npos) fail("FOR needs a variable := start");
    if (limit.empty()) fail("FOR needs a limit after TO");
    CompiledExpression target = variable(trim(start.substr(0, assign)), "FOR");
    CompiledExpression first = expression(trim(start.substr(value_at)));
    CompiledExpression last = expression(limit);
    // A null step is how the executor knows to count by 1. The limit and the step are stored as
    // expressions, not values, since they are evaluated on each round.
    CompiledExpression by = step.empty() ? nullptr : expression(step);
    Statement& s = add(StatementKind::For);
    s.target = std::move(target);
    s.expression = std::move(first);
    s.limit = std::move(last);
    s.step = std::move(by);
    push_open(OpenKind::For, s, &s.body);
  }

  void open_for_each(std::string_view rest) {
    const std::size_t in = find_keyword(rest, "IN");
    if (in == std::string_view::npos) fail("FOR EACH needs IN");
    // The variable goes through the same check as FOR's counter, so an array element cannot be the
    // target.
    CompiledExpression target = variable(trim(rest.substr(0, in)), "FOR EACH");
    const std::string_view values = trim(rest.substr(in + 2));
    if (values.empty()) fail("FOR EACH needs an array after IN");
    CompiledExpression array = expression(values);
    Statement& s = add(StatementKind::ForEach);
    s.target = std::move(target);
    s.expression = std::move(array);
    push_open(OpenKind::ForEach, s, &s.body);
  }

  void close_for(const Words& w) {
    // FOR and FOR EACH are separate kinds that share their ending words, so the general close,
    // which takes a single kind, does not fit here.
    if (open_.empty() || (open_.back().kind != OpenKind::For && open_.back().kind != OpenKind::ForEach))
      fail(w.first + " without FOR");
    // NEXT may name its counter, and nothing else.
    const Words counter = split_first_word(w.rest);
    if (!counter.rest.empty() || (!w.rest.empty() && (counter.first.empty() || !is_name_start(counter.first.front()))))
      fail(w.first + " takes only the loop's variable after it");
    open_.pop_back();
  }

  void exit(const Words& w) {
    nothing_after(w);
    // A loop or SWITCH further out is enough, so EXIT may stand in an IF or a SEQUENCE inside it.
    // When run, it leaves the innermost of them: in a SWITCH within a loop, just the SWITCH.
    for (auto it = open_.rbegin(); it != open_.rend(); ++it)
      if (is_loop(it->kind) || it->kind == OpenKind::Switch) {
        add(StatementKind::Exit);
        return;
      }
    fail("EXIT outside a loop or SWITCH");
  }

  void loop(const Words& w) {
    nothing_after(w);
    // SWITCH does not count here: a LOOP inside one passes through it to the loop around it, so
    // there has to be a loop.
    for (const Open& o : open_)
      if (is_loop(o.kind)) {
        add(StatementKind::Loop);
        return;
      }
    fail("LOOP outside a loop");
  }

  // --- BEGIN SEQUENCE -------------------------------------------------------------------------------

  void open_sequence(std::string_view rest) {
    const Words w = split_first_word(rest);
    if (w.first != "SEQUENCE") fail("BEGIN must be followed by SEQUENCE");
    nothing_after(w);
    Statement& s = add(StatementKind::Sequence);
    push_open(OpenKind::Sequence, s, &s.body);
  }

  void recover(std::string_view rest) {
    if (open_.empty() || open_.back().kind != OpenKind::Sequence) fail("RECOVER without BEGIN SEQUENCE");
    Open& o = open_.back();
    // A second RECOVER would lead back into the same recovery block and could replace the variable
    // of the first.
    if (o.in_recovery) fail("RECOVER after RECOVER");
    if (!rest.empty()) {
      const Words using_word = split_first_word(rest);
      if (using_word.first != "USING") fail("expected USING after RECOVER");
      o.statement->target = variable(using_word.rest, "RECOVER USING");
    }
    o.in_recovery = true;
    o.statement->recovers = true;
    // From here on statements go to the recovery block, and the body is complete. A RECOVER
    // without USING leaves `target` null, and the value that was passed is then dropped.
    o.block = &o.statement->recovery;
  }

  // END closes the innermost structure; END IF, END CASE, END SEQUENCE, ... say which.
  void end(std::string_view rest) {
    if (open_.empty()) fail("END without a structure to end");
    const Words w = split_first_word(rest);
    nothing_after(w);
    if (!w.first.empty()) {
      // "END IF" while a FOR is innermost fails with "END IF does not end FOR", which catches a
      // missing NEXT at the place where it shows.
      const OpenKind kind = open_.back().kind;
      const bool matches = (w.first == "IF" && kind == OpenKind::If) || (w.first == "CASE" && kind == OpenKind::Case) ||
                           ((w.first == "DO" || w.first == "WHILE") && kind == OpenKind::While) ||
                           (w.first == "FOR" && (kind == OpenKind::For || kind == OpenKind::ForEach)) ||
                           (w.first == "SWITCH" && kind == OpenKind::Switch) ||
                           (w.first == "SEQUENCE" && kind == OpenKind::Sequence);
      if (!matches) fail("END " + w.first + " does not end " + closing(kind).opening);
    }
    open_.pop_back();
  }

  void close(const Words& w, OpenKind kind, const char* unmatched) {
    nothing_after(w);
    // Only the innermost structure is compared: an ENDIF inside an open FOR is refused even if an
    // IF surrounds that FOR.
    if (open_.empty() || open_.back().kind != kind) fail(unmatched);
    open_.pop_back();
  }

  VariableRegistry& variables_;
  ScriptProgram& program_;
  bool prompt_;
  // The STATICs declared outside functions. It lasts for the whole parse, while `scope_` is
  // replaced at each FUNCTION.
  FileScope file_scope_;
  std::unique_ptr<FunctionScope> scope_;
  std::shared_ptr<ScriptFunction> function_;
  // Innermost last. It is empty between functions, since close_function fails otherwise.
  std::vector<Open> open_;
  std::string_view file_;
  int line_ = 0;
};

}  // namespace

namespace {

// On failure `program` may be partly filled, so callers must drop it, as both loaders do. `error`
// is written only then.
bool parse(VariableRegistry& variables, const std::vector<SourceLine>& lines, ScriptProgram& program, LoadError& error,
           bool prompt) {
  try {
    StatementParser(variables, program, prompt).parse(lines);
    return true;
  } catch (const Failure& f) {
    error = {std::string(f.file), f.line, f.message};
    return false;
  }
}

}  // namespace

// Gives 1 for "DO CASE", -1 for "NEXT i", and 0 for "next := 1" or "DO calc". ELSE, CASE and
// RECOVER also give 0, as they stay within their structure. The words have to agree with those
// StatementParser::statement opens and closes blocks for; a structure added there needs its words
// here.
int block_depth_change(std::string_view line) {
  static constexpr std::string_view kOpening[] = {"IF", "WHILE", "FOR", "SWITCH", "BEGIN"};
  static constexpr std::string_view kEnding[] = {"ENDIF", "ENDDO",     "ENDCASE", "NEXT",
                                                 "ENDFOR", "ENDSWITCH", "END",     "ENDSEQUENCE"};
  line = trim(line);
  if (line.starts_with('?')) return 0;
  const Words w = split_first_word(line);
  if (w.first.empty() || continues_as_expression(w.rest)) return 0;
  if (w.first == "DO") {
    const std::string second = split_first_word(w.rest).first;
    return second == "WHILE" || second == "CASE" ? 1 : 0;
  }
  for (std::string_view word : kOpening)
    if (w.first == word) return 1;
  for (std::string_view word : kEnding)
    if (w.first == word) return -1;
  return 0;
}

bool starts_function(std::string_view line) {
  // "STATIC FUNCTION f" counts, by looking one word further, while "STATIC n := 1" and "function
  // := 1" do not.
  Words w = split_first_word(trim(line));
  if (continues_as_expression(w.rest)) return false;
  if (w.first == "STATIC") w = split_first_word(w.rest);
  return w.first == "FUNCTION" || w.first == "PROCEDURE";
}

bool parse_statements(VariableRegistry& variables, const std::vector<SourceLine>& lines, ScriptProgram& program,
                      LoadError& error) {
  return parse(variables, lines, program, error, false);
}

bool parse_prompt_statements(VariableRegistry& variables, const std::vector<SourceLine>& lines,
                             ScriptProgram& program, LoadError& error) {
  return parse(variables, lines, program, error, true);
}

}  // namespace qv::script
