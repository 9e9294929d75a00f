#pragma once
// How a value is shown by a print statement: NIL, .T., 12, 1.5, text as is, {1, "a"}.

#include <string>

#include "qv/value.hpp"

namespace qv {

std::string display_text(const Value& v);

// A day number as YYYY-MM-DD; the empty date is ten blanks.
std::string date_text(Date d);

}  // namespace qv
