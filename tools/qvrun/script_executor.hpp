#pragma once
// Runs a script function: a call-stack frame named after it, its parameters bound as named
// variables for the call, and each statement's line recorded in the frame before it runs.

#include "script_program.hpp"
#include "qv/value.hpp"

namespace qv {
class Runtime;
}

namespace qv::script {

Value call_script_function(Runtime& rt, const ScriptProgram& program, const ScriptFunction& fn, Args args);
// The body alone, in a frame already entered (the interpreter enters it for a call in script code).
Value run_script_body(Runtime& rt, const ScriptProgram& program, const ScriptFunction& fn);

}  // namespace qv::script
