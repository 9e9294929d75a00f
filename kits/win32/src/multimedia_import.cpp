// The kit imports the multimedia library, so that "winmm.dll" is part of the process from its
// start: the program's CALLDLL32 calls find it with GetModuleHandleA and never load it themselves.
#include <windows.h>
#include <mmsystem.h>

#include "multimedia_import.hpp"

namespace qv::win32 {

bool multimedia_library_imported() {
  // Naming an import keeps it in the program's import table; the volatile read keeps the name.
  static auto* volatile command_function = &::mciSendStringA;
  return command_function != nullptr && ::GetModuleHandleA("winmm.dll") != nullptr;
}

}  // namespace qv::win32
