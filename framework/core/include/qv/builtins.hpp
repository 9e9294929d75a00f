#pragma once
// The expression language's built-in function library (LEN, SUBSTR, STR, IIF, EVAL, ...).

namespace qv {

class FunctionRegistry;

// Adds every built-in function; names already taken keep their existing entry.
void register_builtin_functions(FunctionRegistry& registry);

}  // namespace qv
