/*
 * Turns script text into numbered logical lines in two passes: a file is first stripped of
 * comments, then walked line by line, where directives act at once and statements are joined,
 * expanded and appended to the caller's Source. An #include runs both passes on the included file
 * in the middle of the outer walk, so its lines land where the directive stood. The files of one
 * call share one table of defined names, so order matters: a definition affects only statements
 * completed after it. A source error is thrown as a Failure and becomes a LoadError at the one
 * entry point.
 */
#include "preprocessor.hpp"

#include <filesystem>
#include <unordered_map>
#include <unordered_set>

#include "qv/text.hpp"

namespace qv::script {

namespace {

constexpr std::string_view kInterpreterMark = "#!";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Deeper nesting is a file including itself, not a real program.
constexpr int kMaxIncludeDepth = 16;
// A name is not replaced inside itself, so this bounds chains of different names: 32 replacements
// within one another pass, a 33rd fails.
constexpr int kMaxExpansionDepth = 32;
// A line that grows past this by expansion is a runaway definition.
constexpr std::size_t kMaxLogicalLine = 1 << 20;

// Abandons the work from whatever depth of includes or expansion it is thrown at. It names the
// file being read at that moment, so an error in an included file is reported there and not at the
// #include.
struct Failure {
  std::string file;
  int line;
  std::string message;
};

bool is_name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }

// Cuts the leading name off `rest` and leaves the remainder trimmed: "define N 5" gives "define"
// and leaves "N 5". The word is empty when `rest` starts with some other character, so callers
// must expect that.
std::string_view first_word(std::string_view& rest) {
  rest = trim(rest);
  std::size_t i = 0;
  while (i < rest.size() && is_name_char(rest[i])) ++i;
  const std::string_view word = rest.substr(0, i);
  rest = trim(rest.substr(i));
  return word;
}

// The file's lines with every comment blanked out; a block comment keeps the lines it spans, so
// line numbers stay those of the file.
std::vector<std::string> lines_without_comments(std::string_view source) {
  std::vector<std::string> lines;
  bool in_block = false;
  bool continued = false;  // the line before ended with ";": a leading "*" is multiplication
  std::size_t start = 0;
  while (start <= source.size()) {
    std::size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = source.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    std::string out;
    if (in_block || continued || trim(line).empty() || trim(line).front() != '*') {
      // Starts afresh on each line, so an unclosed quote cannot hide the comments of the lines
      // below.
      char quote = '\0';
      for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        const char next = i + 1 < line.size() ? line[i + 1] : '\0';
        if (in_block) {
          if (c == '*' && next == '/') {
            in_block = false;
            ++i;
            out += ' ';
          }
          continue;
        }
        if (quote) {
          if (c == quote) quote = '\0';
          out += c;
          continue;
        }
        if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '/' && next == '*') {
          in_block = true;
          ++i;
          out += ' ';
          continue;
        } else if ((c == '/' && next == '/') || (c == '&' && next == '&')) {
          break;
        }
        out += c;
      }
    }
    // Judged on the stripped text, so a ";" with a comment behind it still continues the line.
    continued = trim(out).ends_with(';');
    lines.push_back(std::move(out));
    if (end == source.size()) break;
    start = end + 1;
  }
  return lines;
}

class Preprocessor {
 public:
  Preprocessor(const IncludeSearch& search, Source& out) : search_(search), out_(out) {}

  void file(std::string_view text, const std::string& name, int depth) {
    out_.files.push_back(name);
    // The emitted lines keep this view, so it must look into the deque, whose elements stay put as
    // more files are added; `name` may be a temporary of the caller.
    const std::string_view file_name = out_.files.back();
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    // Only tested here, once a byte order mark is gone; the line is skipped in the loop but still
    // counted, so the one after it is number 2.
    const bool interpreter_line = text.starts_with(kInterpreterMark);
    const std::vector<std::string> lines = lines_without_comments(text);

    struct Condition {
      int line;
      bool enclosing_active;
      bool taken;
      bool seen_else = false;
    };
    // Local to one file: an #endif in an included file cannot close an #ifdef of the file that
    // includes it.
    std::vector<Condition> conditions;
    bool active = true;
    std::string pending;  // a statement continued with ";"
    int pending_line = 0;

    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int number = static_cast<int>(i) + 1;
      if (i == 0 && interpreter_line) continue;
      const std::string_view line = trim(lines[i]);
      // Does not return. The checks below rely on that, as when conditions.back() is read after
      // the test for an empty list.
      const auto fail = [&](std::string message) { throw Failure{std::string(file_name), number, std::move(message)}; };
      // While a statement is being continued, a line starting with "#" is part of that statement,
      // not a directive.
      if (pending.empty() && line.starts_with('#')) {
        std::string_view rest = line.substr(1);
        const std::string word = lower(first_word(rest));
        if (word == "ifdef" || word == "ifndef") {
          const std::string_view macro = first_word(rest);
          if (macro.empty() || !rest.empty()) fail("#" + word + " needs one name");
          const bool defined = defines_.contains(std::string(macro));
          // Pushed inside a skipped branch too, so that its #endif closes the right condition.
          // There `enclosing_active` is false, which keeps both its branches off however #else
          // flips `taken`.
          conditions.push_back({number, active, word == "ifdef" ? defined : !defined});
        } else if (word == "else") {
          if (conditions.empty()) fail("#else without #ifdef");
          if (conditions.back().seen_else) fail("#else after #else");
          conditions.back().seen_else = true;
          conditions.back().taken = !conditions.back().taken;
        } else if (word == "endif") {
          if (conditions.empty()) fail("#endif without #ifdef");
          conditions.pop_back();
        } else if (!active) {
          // Inside a branch not taken, other directives are skipped unread.
        } else if (word == "define") {
          define(rest, fail);
        } else if (word == "undef") {
          const std::string_view macro = first_word(rest);
          if (macro.empty() || !rest.empty()) fail("#undef needs one name");
          defines_.erase(std::string(macro));
        } else if (word == "include") {
          include(rest, file_name, depth, fail);
        } else {
          fail("unknown directive #" + word);
        }
        active = conditions.empty() || (conditions.back().enclosing_active && conditions.back().taken);
        continue;
      }
      if (!active) continue;
      if (pending.empty()) pending_line = number;
      if (line.ends_with(';')) {
        pending += line.substr(0, line.size() - 1);
        pending += ' ';
        continue;
      }
      pending += line;
      emit(file_name, pending_line, pending);
      pending.clear();
    }
    if (!conditions.empty())
      throw Failure{std::string(file_name), conditions.back().line, "#ifdef without #endif"};
    if (!pending.empty()) emit(file_name, pending_line, pending);
  }

 private:
  template <class Fail>
  void define(std::string_view rest, const Fail& fail) {
    std::string_view after = rest;
    const std::string_view macro = first_word(after);
    if (macro.empty() || !is_name_start(macro.front())) fail("#define needs a name");
    // Only a parenthesis touching the name counts: "F(x)" is refused, while "F (x)" defines F as
    // "(x)".
    if (rest.size() > macro.size() && rest[macro.size()] == '(') fail("#define with parameters is not supported");
    // Stored unexpanded, so names inside it get the meaning they have where it is used. A name
    // without a text is defined too, and vanishes from the statements that mention it.
    defines_[std::string(macro)] = std::string(after);
  }

  template <class Fail>
  void include(std::string_view rest, std::string_view including, int depth, const Fail& fail) {
    if (rest.size() < 2) fail("#include needs a file name in quotes");
    const char open = rest.front();
    const char close = open == '<' ? '>' : open;
    if ((open != '"' && open != '\'' && open != '<') || rest.back() != close)
      fail("#include needs a file name in quotes");
    const std::string wanted(rest.substr(1, rest.size() - 2));
    // The script has depth 0, so files may nest 16 levels below it.
    if (depth >= kMaxIncludeDepth) fail("#include nested too deeply: " + wanted);
    namespace fs = std::filesystem;
    std::vector<fs::path> candidates;
    if (fs::path(wanted).is_absolute()) {
      candidates.emplace_back(wanted);
    } else {
      // The angle form skips the including file's own folder and searches only the listed ones.
      if (open != '<') candidates.push_back(fs::path(including).parent_path() / wanted);
      for (const std::string& folder : search_.folders) candidates.push_back(fs::path(folder) / wanted);
    }
    for (const fs::path& candidate : candidates) {
      // Calling an empty std::function would throw bad_function_call; leaving the loop reports the
      // file as not found instead.
      if (!search_.read) break;
      std::optional<std::string> text = search_.read(candidate.string());
      if (!text) continue;
      // Nothing remembers earlier includes: a file named twice is processed twice unless its own
      // #ifndef prevents it.
      file(*text, candidate.string(), depth + 1);
      return;
    }
    fail("cannot find the include file " + wanted);
  }

  void emit(std::string_view file, int number, std::string_view text) {
    std::unordered_set<std::string> expanding;
    std::string line = expand(text, expanding, 0, file, number);
    const std::string_view trimmed = trim(line);
    if (trimmed.empty()) return;
    out_.lines.push_back({file, number, std::string(trimmed)});
  }

  // The text with every defined name replaced, outside text literals; a name is not replaced
  // inside its own replacement, and ".T."-style words stay as they are.
  std::string expand(std::string_view text, std::unordered_set<std::string>& expanding, int depth,
                     std::string_view file, int number) {
    if (depth > kMaxExpansionDepth) throw Failure{std::string(file), number, "#define nested too deeply"};
    std::string out;
    char quote = '\0';
    for (std::size_t i = 0; i < text.size();) {
      const char c = text[i];
      if (quote) {
        if (c == quote) quote = '\0';
        out += c;
        ++i;
        continue;
      }
      if (c == '"' || c == '\'') {
        quote = c;
        out += c;
        ++i;
        continue;
      }
      // A letter right after a digit starts no name, so the X of "2X" is left alone.
      if (!is_name_start(c) || (i > 0 && is_name_char(text[i - 1]))) {
        out += c;
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end < text.size() && is_name_char(text[end])) ++end;
      const std::string name(text.substr(i, end - i));
      const bool dotted = i > 0 && text[i - 1] == '.' && end < text.size() && text[end] == '.';
      const auto it = defines_.find(name);
      if (dotted || it == defines_.end() || expanding.contains(name)) {
        out += name;
      } else {
        // Holds the names being replaced around this point. With A as "B+1" and B as "A*2", the
        // text "A" becomes "A*2+1": the inner A stays. Erasing the name afterwards lets it be
        // replaced again later in the same text.
        expanding.insert(name);
        // Inserted as plain text without parentheses: with N as "1+2", "N*3" becomes "1+2*3".
        out += expand(it->second, expanding, depth + 1, file, number);
        expanding.erase(name);
      }
      // Checked after each name and at each level, so definitions that keep doubling the text are
      // stopped while it is still growing.
      if (out.size() > kMaxLogicalLine) throw Failure{std::string(file), number, "line too long after #define"};
      i = end;
    }
    return out;
  }

  const IncludeSearch& search_;
  Source& out_;
  // Matched by exact case, unlike the directive words, which are lowered first. The table lives as
  // long as this object, that is for one call of preprocess.
  std::unordered_map<std::string, std::string> defines_;
};

}  // namespace

// Appends to `out` without clearing it; after a failure it still holds the files and lines
// gathered before the error.
bool preprocess(std::string_view text, const std::string& file_name, const IncludeSearch& search, Source& out,
                LoadError& error) {
  try {
    Preprocessor(search, out).file(text, file_name, 0);
    return true;
  } catch (const Failure& f) {
    error = {f.file, f.line, f.message};
    return false;
  }
}

}  // namespace qv::script
