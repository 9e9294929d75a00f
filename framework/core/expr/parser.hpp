#pragma once
// Turns an expression text into its tree (recursive descent, xBase precedence).

#include <string>
#include <string_view>
#include <vector>

#include "ast.hpp"

namespace qv::expr {

struct ParseOptions {
  // Script code: the shorthands ++ -- += -= *= /=, and code blocks that are lexical.
  bool script = false;
  // A statement of its own (script code): "name = value" assigns, as the xBase dialects read it.
  bool statement = false;
};

// Nullptr and the reason in `error` when the text is not one whole expression.
NodePtr parse_expression(std::string_view text, std::string& error, ParseOptions options = {});
// Expressions separated by commas; an empty (or blank) text is an empty list.
bool parse_expression_list(std::string_view text, std::vector<NodePtr>& out, std::string& error,
                           ParseOptions options = {});

}  // namespace qv::expr
