#pragma once
// Makes a toolkit the runtime's window kit.

#include <memory>

#include "qv/kit/toolkit.hpp"

namespace qv {
class Runtime;
}

namespace qv::kit {

// The kit over `toolkit` becomes the runtime's active GuiKit, and the window operations
// (_DEFINEWINDOW, _DEFINEOWNERBUTTON, _ENDWINDOW, _ACTIVATEWINDOW, GETFORMHANDLE, PROCESSMESSAGES)
// and services (MSGSTOP, RELEASEHOTKEY, _ERASEFONTDEF, EXITPROCESS, GETEXEFILENAME) enter the
// FunctionRegistry.
void install_toolkit(Runtime& rt, std::unique_ptr<Toolkit> toolkit);

}  // namespace qv::kit
