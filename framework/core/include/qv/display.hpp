#pragma once
// How a value is shown by a print statement: NIL, .T., 12, 1.5, text as is, {1, "a"}.
// Nested arrays are walked without recursion, at any depth; an array that holds itself shows as
// {...} where it comes round again. A shown text is never built past the longest text a script
// may hold (16 MiB): an array that shares its parts can stand for far more text than that.

#include <cstddef>
#include <optional>
#include <string>

#include "qv/value.hpp"

namespace qv {

class Runtime;

// The shown text, or nullopt once it grows past `limit` bytes.
std::optional<std::string> display_text_within(const Value& v, std::size_t limit);
// The shown text; std::length_error when it would pass the longest text a script may hold.
std::string display_text(const Value& v);
// Appends the shown text to `line`; when the line would pass the longest text a script may hold
// that is a run-time error ("String overflow"), raised through the runtime's handler.
void append_display_text(Runtime& rt, std::string& line, const Value& v);

// A day number as YYYY-MM-DD; the empty date is ten blanks.
std::string date_text(Date d);

}  // namespace qv
