/*
 * Builds an expression tree by recursive descent with one token of lookahead. Each precedence
 * level is a method that calls the next tighter one for its operands, from assignment down to
 * primary, which goes back to expression for parentheses, arguments, array elements and block
 * bodies. Errors travel as SyntaxFailure to the two public functions at the end, which turn them
 * into a message and a failed result. A Parser reads its text once, so a second attempt needs a
 * new one.
 */
#include "parser.hpp"

#include <algorithm>

#include "lexer.hpp"
#include "qv/text.hpp"

namespace qv::expr {

namespace {

// Bounds on nesting and tree height keep parsing and evaluation off the end of the stack.
constexpr int kMaxNesting = 64;
// Needed besides the nesting bound: 1+1+1+... is read by a loop at one nesting level, yet its tree
// grows one level with each operator.
constexpr int kMaxHeight = 256;
constexpr std::size_t kIifArguments = 3;

// Thrown by fail and caught in the public functions, where the detail becomes the caller's error
// text.
struct SyntaxFailure {
  std::string detail;
};

// The rows of one table share a precedence; the order of rows within it has no effect, since match
// looks for the token kind.
struct BinaryLevel {
  TokenKind token;
  Operator op;
};

// All comparisons and "$" are on one level, so a < b = c reads as (a < b) = c.
constexpr BinaryLevel kComparisons[] = {
    {TokenKind::Equal, Operator::Equal},         {TokenKind::ExactEqual, Operator::ExactEqual},
    {TokenKind::NotEqual, Operator::NotEqual},   {TokenKind::Less, Operator::Less},
    {TokenKind::LessEqual, Operator::LessEqual}, {TokenKind::Greater, Operator::Greater},
    {TokenKind::GreaterEqual, Operator::GreaterEqual}, {TokenKind::Contains, Operator::Contains}};
constexpr BinaryLevel kAdditive[] = {{TokenKind::Plus, Operator::Add}, {TokenKind::Minus, Operator::Subtract}};
constexpr BinaryLevel kMultiplicative[] = {{TokenKind::Star, Operator::Multiply},
                                           {TokenKind::Slash, Operator::Divide},
                                           {TokenKind::Percent, Operator::Remainder}};
constexpr BinaryLevel kPower[] = {{TokenKind::Power, Operator::Power}};

class Parser {
 public:
  // Reads the first token at once, so construction can already throw and has to happen inside the
  // try of the caller.
  Parser(std::string_view text, bool script) : lexer_(text, script), script_(script) { advance(); }

  NodePtr whole_expression() {
    NodePtr n = expression();
    expect_end();
    return n;
  }

  // "target = value" as an assignment; nullptr (and the parser spent) when the text is not one.
  NodePtr whole_equal_assignment() {
    // The target is read with postfix because expression would take the "=" as a comparison. Only
    // the first "=" assigns: x = y = 3 stores the result of comparing y with 3 in x.
    Nest nest(depth_);
    NodePtr target = postfix();
    if (!is_assignable(*target) || !accept(TokenKind::Equal)) return nullptr;
    NodePtr value = expression();
    expect_end();
    return with_children(node(NodeKind::Assign), std::move(target), std::move(value));
  }

  void whole_list(std::vector<NodePtr>& out) {
    // Blank text has to be caught here, as expression would reject it. A trailing comma is an
    // error, because another expression must follow it.
    if (token_.kind == TokenKind::End) return;
    out.push_back(expression());
    while (accept(TokenKind::Comma)) out.push_back(expression());
    expect_end();
  }

 private:
  // Every token comes through here, so the other methods never meet an Error token; its text is
  // the message.
  void advance() {
    token_ = lexer_.next();
    if (token_.kind == TokenKind::Error) fail(std::string(token_.text));
  }

  bool accept(TokenKind kind) {
    if (token_.kind != kind) return false;
    advance();
    return true;
  }

  // On success the token is consumed; a caller that needs its offsets must save them first.
  void expect(TokenKind kind, std::string_view what) {
    if (!accept(kind)) fail("expected \"" + std::string(what) + "\", found " + describe());
  }

  void expect_end() {
    if (token_.kind != TokenKind::End) fail("unexpected " + describe());
  }

  std::string describe() const {
    if (token_.kind == TokenKind::End) return "end of text";
    // Quotes the source characters rather than the token's text, so the message shows what was
    // written.
    return "\"" + std::string(lexer_.source().substr(token_.offset, token_.end - token_.offset)) + "\"";
  }

  [[noreturn]] static void fail(std::string detail) { throw SyntaxFailure{std::move(detail)}; }

  static NodePtr node(NodeKind kind) {
    auto n = std::make_unique<ExpressionNode>();
    n->kind = kind;
    return n;
  }

  // The height is one more than the tallest child: children of 3 and 5 give 6. It must be read
  // before the moves, which leave a and b empty. Pass no b for a node with one operand.
  static NodePtr with_children(NodePtr n, NodePtr a, NodePtr b = nullptr) {
    n->height = a->height + 1;
    if (b) n->height = std::max(n->height, b->height + 1);
    n->children.push_back(std::move(a));
    if (b) n->children.push_back(std::move(b));
    if (n->height > kMaxHeight) fail("expression too long");
    return n;
  }

  // For nodes with any number of children; the height is kept up to date with each one added.
  static void add_child(ExpressionNode& parent, NodePtr child) {
    parent.height = std::max(parent.height, child->height + 1);
    if (parent.height > kMaxHeight) fail("expression too long");
    parent.children.push_back(std::move(child));
  }

  static NodePtr binary(Operator op, NodePtr left, NodePtr right) {
    NodePtr n = node(NodeKind::Binary);
    n->op = op;
    return with_children(std::move(n), std::move(left), std::move(right));
  }

  // One nesting level for each way back into expression(); the guard undoes it.
  struct Nest {
    // If this throws, the destructor does not run and depth_ stays one too high. That has no
    // effect as long as a failure ends the use of this Parser, so do not catch SyntaxFailure
    // inside the class.
    explicit Nest(int& depth) : depth_(depth) {
      if (++depth_ > kMaxNesting) fail("expression nested too deeply");
    }
    ~Nest() { --depth_; }
    Nest(const Nest&) = delete;
    Nest& operator=(const Nest&) = delete;
    int& depth_;
  };

  NodePtr expression() {
    Nest nest(depth_);
    return assignment();
  }

  static bool is_assignable(const ExpressionNode& n) {
    return n.kind == NodeKind::Variable || n.kind == NodeKind::Index;
  }

  // Call this before advancing: the message quotes the current token, which must still be the
  // operator.
  void check_target(const ExpressionNode& target) const {
    if (!is_assignable(target)) fail(describe_operator() + " needs a variable or an array element on its left");
  }

  std::string describe_operator() const {
    return "\"" + std::string(lexer_.source().substr(token_.offset, token_.end - token_.offset)) + "\"";
  }

  // The compound assignments of script code and the operator each applies.
  const Operator* compound_operator() const {
    // Static because the caller receives a pointer into this table; the loop below binds by
    // reference for the same reason.
    static constexpr std::pair<TokenKind, Operator> kCompound[] = {{TokenKind::AddAssign, Operator::Add},
                                                                   {TokenKind::SubtractAssign, Operator::Subtract},
                                                                   {TokenKind::MultiplyAssign, Operator::Multiply},
                                                                   {TokenKind::DivideAssign, Operator::Divide}};
    for (const auto& [token, op] : kCompound)
      if (token == token_.kind) return &op;
    return nullptr;
  }

  // Calls itself for the right side, so a := b := 3 groups as a := (b := 3).
  NodePtr assignment() {
    NodePtr target = disjunction();
    if (token_.kind == TokenKind::Assign) {
      check_target(*target);
      advance();
      NodePtr value = assignment();
      return with_children(node(NodeKind::Assign), std::move(target), std::move(value));
    }
    if (const Operator* op = compound_operator()) {
      check_target(*target);
      advance();
      // x += 2 becomes one node holding Add, x and 2, so the target appears in the tree once.
      NodePtr n = node(NodeKind::CompoundAssign);
      n->op = *op;
      return with_children(std::move(n), std::move(target), assignment());
    }
    return target;
  }

  // The amount of a prefix step: ++x gives the same kind of tree as x += 1.
  static NodePtr one() {
    NodePtr n = node(NodeKind::Literal);
    n->literal = Value(1);
    return n;
  }

  static Operator step_operator(TokenKind kind) {
    return kind == TokenKind::Increment ? Operator::Add : Operator::Subtract;
  }

  // Or and And get node kinds of their own instead of Binary, since apply_binary rejects both
  // operators.
  NodePtr disjunction() {
    NodePtr left = conjunction();
    while (accept(TokenKind::Or)) left = with_children(node(NodeKind::Or), std::move(left), conjunction());
    return left;
  }

  NodePtr conjunction() {
    NodePtr left = negation();
    while (accept(TokenKind::And)) left = with_children(node(NodeKind::And), std::move(left), negation());
    return left;
  }

  // Looser than the comparisons: .NOT. a = b reads as .NOT. (a = b). Repeated .NOT. recurses
  // without passing through expression, so it takes a nesting level itself.
  NodePtr negation() {
    if (!accept(TokenKind::Not)) return comparison();
    Nest nest(depth_);
    NodePtr n = node(NodeKind::Unary);
    n->op = Operator::Not;
    return with_children(std::move(n), negation());
  }

  // Only looks at the current token; the caller advances past it after a match.
  template <std::size_t N>
  const BinaryLevel* match(const BinaryLevel (&level)[N]) const {
    for (const BinaryLevel& b : level)
      if (b.token == token_.kind) return &b;
    return nullptr;
  }

  NodePtr comparison() {
    NodePtr left = additive();
    while (const BinaryLevel* b = match(kComparisons)) {
      advance();
      left = binary(b->op, std::move(left), additive());
    }
    return left;
  }

  // Looping with the result as the new left side groups from the left: 10 - 3 - 2 is (10 - 3) - 2,
  // which is 5. The other binary levels work the same way.
  NodePtr additive() {
    NodePtr left = multiplicative();
    while (const BinaryLevel* b = match(kAdditive)) {
      advance();
      left = binary(b->op, std::move(left), multiplicative());
    }
    return left;
  }

  NodePtr multiplicative() {
    NodePtr left = power();
    while (const BinaryLevel* b = match(kMultiplicative)) {
      advance();
      left = binary(b->op, std::move(left), power());
    }
    return left;
  }

  // Groups from the left as well, so 2 ** 3 ** 2 is 8 ** 2, or 64. Its operands include their
  // signs, which makes -2 ** 2 equal to 4.
  NodePtr power() {
    NodePtr left = unary();
    while (const BinaryLevel* b = match(kPower)) {
      advance();
      left = binary(b->op, std::move(left), unary());
    }
    return left;
  }

  NodePtr unary() {
    if (token_.kind == TokenKind::Increment || token_.kind == TokenKind::Decrement) {
      const TokenKind kind = token_.kind;
      // Saved before advancing, because describe_operator quotes the current token and the target
      // is checked only later.
      const std::string spelled = describe_operator();
      advance();
      Nest nest(depth_);
      NodePtr target = unary();
      // ++x++ fails here: the operand comes back as a PostAssign node, which cannot be assigned
      // to.
      if (!is_assignable(*target)) fail(spelled + " needs a variable or an array element");
      NodePtr n = node(NodeKind::CompoundAssign);
      n->op = step_operator(kind);
      return with_children(std::move(n), std::move(target), one());
    }
    Operator op;
    if (token_.kind == TokenKind::Minus)
      op = Operator::Negate;
    else if (token_.kind == TokenKind::Plus)
      op = Operator::Plus;
    else
      return postfix();
    advance();
    // Signs can be stacked, as in - - 5, and each one recurses, so each takes a nesting level.
    Nest nest(depth_);
    NodePtr n = node(NodeKind::Unary);
    n->op = op;
    return with_children(std::move(n), unary());
  }

  NodePtr postfix() {
    NodePtr n = primary();
    // Each index wraps what came before, so a[1, 2] and a[1][2] give the same tree.
    while (accept(TokenKind::LeftBracket)) {
      do {
        n = with_children(node(NodeKind::Index), std::move(n), expression());
      } while (accept(TokenKind::Comma));
      expect(TokenKind::RightBracket, "]");
    }
    if (token_.kind == TokenKind::Increment || token_.kind == TokenKind::Decrement) {
      check_target(*n);
      // Unlike the prefix form, this node has the target as its only child and no literal 1.
      NodePtr step = node(NodeKind::PostAssign);
      step->op = step_operator(token_.kind);
      advance();
      return with_children(std::move(step), std::move(n));
    }
    return n;
  }

  // Callers build the value from the current token, so it must exist before the advance here
  // replaces that token.
  NodePtr literal(Value v) {
    NodePtr n = node(NodeKind::Literal);
    n->literal = std::move(v);
    advance();
    return n;
  }

  NodePtr primary() {
    switch (token_.kind) {
      case TokenKind::Number: return literal(text_to_number(token_.text));
      case TokenKind::Text: return literal(Value(token_.text));
      case TokenKind::True: return literal(Value(true));
      case TokenKind::False: return literal(Value(false));
      case TokenKind::Nil: return literal(Value());
      case TokenKind::Name: return name();
      case TokenKind::LeftParen: {
        advance();
        NodePtr n = expression();
        expect(TokenKind::RightParen, ")");
        // Parentheses leave no node behind, so (x) is still a variable and can be assigned to.
        return n;
      }
      case TokenKind::LeftBrace: return brace();
      default: fail("unexpected " + describe());
    }
  }

  NodePtr name() {
    // Copied in upper case before advancing, which makes iif and IIF the same name.
    std::string upper_name = upper(token_.text);
    advance();
    if (!accept(TokenKind::LeftParen)) {
      NodePtr n = node(NodeKind::Variable);
      n->name = std::move(upper_name);
      return n;
    }
    const bool conditional = upper_name == "IIF" || upper_name == "IF";
    NodePtr n = node(conditional ? NodeKind::Iif : NodeKind::Call);
    n->name = std::move(upper_name);
    arguments(*n);
    // Empty arguments count, so iif(a,,b) passes with nil in the middle.
    if (conditional && n->children.size() != kIifArguments) fail(n->name + " needs three arguments");
    return n;
  }

  // After "(": an empty argument between commas is nil, as in xBase.
  void arguments(ExpressionNode& call) {
    if (accept(TokenKind::RightParen)) return;
    for (;;) {
      // f(,) gets two nil arguments and f(1,) gets 1 and nil, whereas f() has returned above with
      // none.
      if (token_.kind == TokenKind::Comma || token_.kind == TokenKind::RightParen)
        add_child(call, node(NodeKind::Literal));
      else
        add_child(call, expression());
      if (accept(TokenKind::RightParen)) return;
      expect(TokenKind::Comma, ",");
    }
  }

  NodePtr brace() {
    // Kept for block, which copies its source text from the opening brace on.
    const std::size_t start = token_.offset;
    advance();
    if (token_.kind == TokenKind::Pipe) return block(start);
    NodePtr n = node(NodeKind::ArrayList);
    if (accept(TokenKind::RightBrace)) return n;
    do {
      // Empty elements are not allowed here, unlike in arguments: {1,,2} fails at the second
      // comma.
      add_child(*n, expression());
    } while (accept(TokenKind::Comma));
    expect(TokenKind::RightBrace, "}");
    return n;
  }

  NodePtr block(std::size_t start) {
    advance();  // the opening "|"
    auto def = std::make_shared<BlockDefinition>();
    def->lexical = script_;
    if (token_.kind != TokenKind::Pipe) {
      do {
        if (token_.kind != TokenKind::Name) fail("expected a parameter name, found " + describe());
        def->parameters.push_back(upper(token_.text));
        advance();
      } while (accept(TokenKind::Comma));
    }
    expect(TokenKind::Pipe, "|");
    NodePtr n = node(NodeKind::Block);
    if (token_.kind != TokenKind::RightBrace) {
      do {
        NodePtr e = expression();
        // The body belongs to the definition and not to children, so with_children never sees it.
        // The height has to be raised by hand here and checked after the loop, or deep blocks
        // would escape kMaxHeight.
        n->height = std::max(n->height, e->height + 1);
        def->body.push_back(std::move(e));
      } while (accept(TokenKind::Comma));
    }
    if (n->height > kMaxHeight) fail("expression too long");
    // Taken before expect moves past the brace. In x({|a| a}) start is 2 and end is 9, so the
    // source is the seven characters {|a| a}.
    const std::size_t end = token_.end;
    expect(TokenKind::RightBrace, "}");
    def->source = std::string(lexer_.source().substr(start, end - start));
    n->block = std::move(def);
    return n;
  }

  Lexer lexer_;
  bool script_;
  // Already read from lexer_ but not yet consumed; every decision in the parser is made on it.
  Token token_;
  int depth_ = 0;
};

}  // namespace

NodePtr parse_expression(std::string_view text, std::string& error, ParseOptions options) {
  try {
    if (options.statement) {
      try {
        // "x = 5" returns here as an assignment. For "x == 5" the result is null, and for "x =" a
        // failure is dropped; both are then read again from the start by a new Parser, which
        // reports "unexpected end of text" for the latter.
        if (NodePtr assignment = Parser(text, options.script).whole_equal_assignment()) return assignment;
      } catch (const SyntaxFailure&) {
        // Not "target = value": read as an ordinary expression, whose error is the one to report.
      }
    }
    Parser p(text, options.script);
    return p.whole_expression();
  } catch (const SyntaxFailure& f) {
    error = f.detail;
    return nullptr;
  }
}

bool parse_expression_list(std::string_view text, std::vector<NodePtr>& out, std::string& error,
                           ParseOptions options) {
  // Cleared here and again on failure, so the caller gets either the full list or an empty one,
  // never the expressions read before an error.
  out.clear();
  try {
    Parser p(text, options.script);
    p.whole_list(out);
    return true;
  } catch (const SyntaxFailure& f) {
    error = f.detail;
    out.clear();
    return false;
  }
}

}  // namespace qv::expr
