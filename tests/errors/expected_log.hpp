#pragma once
// The log's fixed bytes, written out independently of the handler so the tests can compare.

#include <string>
#include <vector>

namespace qv::test {

inline const std::string kExpectedStyle =
    "<style> body{ font-family: sans-serif;background-color: #ffffff;font-size: 75%;color: #000000;}h1{font-family: "
    "sans-serif;font-size: 150%;color: #0000cc;font-weight: bold;background-color: #f0f0f0;}.updated{font-family: "
    "sans-serif;color: #cc0000;font-size: 110%;}.normaltext{font-family: sans-serif;font-size: 100%;color: "
    "#000000;font-weight: normal;text-transform: none;text-decoration: none;}</style>";

inline std::string expected_header(const std::string& title) {
  return "<HTML><HEAD><TITLE>" + title + "</TITLE></HEAD>" + kExpectedStyle + "<BODY>\r\n<H1 Align=Center>" + title +
         "</H1><BR>\r\n";
}

// A fresh log: the header and its first rule.
inline std::string expected_fresh_log() { return expected_header("Runtime Errorlog File<br>") + "<HR>\r\n"; }

// One entry; `frames` are the log lines of the frames, each already ending in "<BR>\r\n".
inline std::string expected_entry(const std::string& date, const std::string& time, const std::string& message,
                                  const std::string& frames) {
  return "<p class=\"updated\">Date: " + date + "  Time: " + time + "<BR>\r\n" + message + "</p><BR>\r\n" +
         "Error Details:\r\n<BR>\r\n" + frames + "<HR>\r\n</BODY></HTML>";
}

// The entries of a log's body, each up to and including its closing tags. What follows the last
// closing tags (nothing, in a log of complete entries) is left in `rest`.
inline std::vector<std::string> split_entries(std::string body, std::string& rest) {
  static const std::string kClosing = "</BODY></HTML>";
  std::vector<std::string> entries;
  for (std::size_t end = body.find(kClosing); end != std::string::npos; end = body.find(kClosing)) {
    entries.push_back(body.substr(0, end + kClosing.size()));
    body.erase(0, end + kClosing.size());
  }
  rest = body;
  return entries;
}

}  // namespace qv::test
