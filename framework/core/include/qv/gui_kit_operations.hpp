#pragma once
// The operations that reach the active GUI kit only through its interface (the stop box, hot
// keys, fonts, the immediate exit, the program's path): the same for every windowing kit, which
// registers them beside its own window operations.

namespace qv {

class FunctionRegistry;

// MSGSTOP, RELEASEHOTKEY, _ERASEFONTDEF, EXITPROCESS, GETEXEFILENAME.
void register_gui_kit_operations(FunctionRegistry& registry);

}  // namespace qv
