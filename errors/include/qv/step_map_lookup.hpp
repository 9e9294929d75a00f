#pragma once
// QV_ESMAP: maps one call-stack frame (function name, generated line) to its goal, visual step
// and resistance through the step map tables.

#include <string>
#include <string_view>

namespace qv {

class Runtime;

// "Called From:  Goal: ... Step: ... Resistance: ... Line: S ( F() , N ) " + CR LF, shorter when
// rows are missing; "" when the function is the call text of no resistance. Never raises.
std::string map_frame(Runtime& rt, std::string_view function, long long line);

}  // namespace qv
