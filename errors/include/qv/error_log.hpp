#pragma once
// The HTML error log: one file that grows across runs, raw text with CR LF line ends.
// A handle is the number of an open log file; -1 (kNoLog) means that nothing is written.
// While a handle is open the file is locked, so the entries of processes that fail at the
// same moment never interleave.

#include <set>
#include <string>
#include <string_view>

namespace qv {

class Runtime;

inline constexpr int kNoLog = -1;
inline constexpr std::string_view kLogTitle = "Runtime Errorlog File<br>";
inline constexpr std::string_view kCrLf = "\r\n";

// The log handles this runtime opened and has not closed yet (runtime service); writes through
// any other number are ignored.
struct ErrorLogFiles {
  std::set<int> open;
  // The last HTML_ERRORLOG or HTML_INI gave kNoLog because another holder kept the file locked
  // for the whole bounded wait.
  bool busy_at_last_open = false;
};

// HTML_ERRORLOG: opens the log for appending, creating it with the header and a first rule when
// it is new or empty. kNoLog when logging is off or the file cannot be opened or locked.
int html_errorlog(Runtime& rt);
// HTML_INI: creates (or truncates) the file and writes the header.
int html_ini(Runtime& rt, std::string_view path, std::string_view title);
// HTML_LINETEXT: the text without its trailing blanks, then "<BR>" and CR LF.
void html_linetext(Runtime& rt, int handle, std::string_view text);
// The line HTML_LINETEXT writes for `text`.
std::string log_text_line(std::string_view text);
// HTML_LINE: a rule.
void html_line(Runtime& rt, int handle);
// HTML_END: the closing tags, without a line end; closes the file.
void html_end(Runtime& rt, int handle);

// Escapes &, < and > for text that comes from outside the log's own markup.
std::string html_escape(std::string_view text);

}  // namespace qv
