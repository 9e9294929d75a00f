#pragma once
// The window operations in the FunctionRegistry, read from their positional arguments and carried
// out through the toolkit.

namespace qv {
class Runtime;
}

namespace qv::kit {

// _DEFINEWINDOW, _DEFINEOWNERBUTTON, _ENDWINDOW, _ACTIVATEWINDOW, GETFORMHANDLE, PROCESSMESSAGES,
// and the services every kit shares (MSGSTOP, RELEASEHOTKEY, _ERASEFONTDEF, EXITPROCESS,
// GETEXEFILENAME).
void register_window_operations(Runtime& rt);

}  // namespace qv::kit
