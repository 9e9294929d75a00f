#pragma once
// The GUI kit on FLTK: installed when a display can be opened.

namespace qv {

class Runtime;

// Opens the display named by $DISPLAY. On success the kit becomes the runtime's active GuiKit and
// its window operations (_DEFINEWINDOW, _DEFINEOWNERBUTTON, _ENDWINDOW, _ACTIVATEWINDOW,
// GETFORMHANDLE, PROCESSMESSAGES) and services (MSGSTOP, RELEASEHOTKEY, _ERASEFONTDEF, EXITPROCESS,
// GETEXEFILENAME) enter the FunctionRegistry. False, and nothing changed, without a display.
bool install_fltk_gui(Runtime& rt);

}  // namespace qv
