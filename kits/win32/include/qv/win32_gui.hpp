#pragma once
// The GUI kit on the Windows user interface (user32, gdi32): installed at start of the Windows
// movie program.

namespace qv {

class Runtime;

// Registers the kit's window class. On success the kit becomes the runtime's active GuiKit and its
// window operations (_DEFINEWINDOW, _DEFINEOWNERBUTTON, _ENDWINDOW, _ACTIVATEWINDOW, GETFORMHANDLE,
// PROCESSMESSAGES) and services (MSGSTOP, RELEASEHOTKEY, _ERASEFONTDEF, EXITPROCESS,
// GETEXEFILENAME) enter the FunctionRegistry. False, and nothing changed, when the class cannot be
// registered.
bool install_win32_gui(Runtime& rt);

}  // namespace qv
