#include "entry_collector.hpp"

#include <string_view>

#include "qv/text.hpp"
#include "statement_parser.hpp"

namespace qv::qvrun {

namespace {

// The line's code without its comments, as the preprocessor reads it: "*" first on the line,
// "//" or "&&" to its end, "/* */" across lines; none inside a text literal.
std::string code_of(std::string_view line, bool& in_comment) {
  if (!in_comment && trim(line).starts_with('*')) return {};
  std::string code;
  char quote = '\0';
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    const char next = i + 1 < line.size() ? line[i + 1] : '\0';
    if (in_comment) {
      if (c == '*' && next == '/') {
        in_comment = false;
        ++i;
        code += ' ';
      }
      continue;
    }
    if (quote) {
      if (c == quote) quote = '\0';
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '/' && next == '*') {
      in_comment = true;
      ++i;
      continue;
    } else if ((c == '/' && next == '/') || (c == '&' && next == '&')) {
      break;
    }
    code += c;
  }
  return code;
}

// A preprocessor line's part in the nesting: #ifdef and #ifndef open, #endif closes.
int directive_depth_change(std::string_view code) {
  std::string_view word = trim(code.substr(1));
  std::size_t end = 0;
  while (end < word.size() && word[end] != ' ' && word[end] != '\t') ++end;
  word = word.substr(0, end);
  if (equals_ignoring_case(word, "ifdef") || equals_ignoring_case(word, "ifndef")) return 1;
  if (equals_ignoring_case(word, "endif")) return -1;
  return 0;
}

}  // namespace

bool EntryCollector::add(std::string line) {
  const std::string code = code_of(line, in_comment_);
  lines_.push_back(std::move(line));
  if (defines_functions_) return trim(lines_.back()).empty();

  const std::string_view text = trim(code);
  // A line after one ending in ";" goes on with its statement: it starts none of its own.
  const bool starts_statement = !continued_;
  continued_ = text.ends_with(';');
  if (!text.empty()) {
    if (!has_code_ && script::starts_function(text))
      defines_functions_ = true;
    else if (starts_statement)
      depth_ += text.starts_with('#') ? directive_depth_change(text) : script::block_depth_change(text);
    has_code_ = true;
  }
  return !defines_functions_ && !in_comment_ && !continued_ && depth_ <= 0;
}

}  // namespace qv::qvrun
