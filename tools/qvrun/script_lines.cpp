#include "script_lines.hpp"

namespace qv::script {

namespace {

// "#!" at the very start names the program that runs the file ("#!/usr/bin/env qvrun").
constexpr std::string_view kInterpreterMark = "#!";
// The UTF-8 byte-order mark some editors put at the start of a file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view trimmed(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && is_space(s[b])) ++b;
  std::size_t e = s.size();
  while (e > b && is_space(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// The line up to its trailing comment; quotes of either kind protect "//" and "&&".
std::string_view without_comment(std::string_view line) {
  char quote = '\0';
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quote) {
      if (c == quote) quote = '\0';
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
      continue;
    }
    const char next = i + 1 < line.size() ? line[i + 1] : '\0';
    if ((c == '/' && next == '/') || (c == '&' && next == '&')) return line.substr(0, i);
  }
  return line;
}

}  // namespace

std::vector<ScriptLine> script_lines(std::string_view source) {
  if (source.starts_with(kByteOrderMark)) source.remove_prefix(kByteOrderMark.size());
  std::vector<ScriptLine> lines;
  int number = 0;
  std::size_t start = 0;
  while (start <= source.size()) {
    std::size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    ++number;
    std::string_view line = trimmed(source.substr(start, end - start));
    const bool interpreter_line = number == 1 && source.starts_with(kInterpreterMark);
    if (!interpreter_line && !line.empty() && line.front() != '*') {
      line = trimmed(without_comment(line));
      if (!line.empty()) lines.push_back({number, line});
    }
    if (end == source.size()) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace qv::script
