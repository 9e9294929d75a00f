#pragma once
// The multimedia library "winmm.dll", imported by the kit.

namespace qv::win32 {

// True when the library is loaded in the process, as the kit's import makes it.
bool multimedia_library_imported();

}  // namespace qv::win32
