// The file names a library name is tried under.
#include <gtest/gtest.h>

#include "library_names.hpp"

namespace qv::library_loader {
namespace {

struct NamesCase {
  const char* name;
  const char* own_folder;
  std::vector<std::string> candidates;
};

TEST(LibraryNames, WindowsNamesMapToSharedObjectsOwnFolderFirst) {
  // The name as given comes first, then the own folder, then bare names, each with "lib" ahead of
  // without. Mixed case adds lower-case forms after the original spelling, making nine names for
  // "WinMM.DLL" against five for "winmm.dll". An empty folder drops its group; a path, a bare
  // ".dll" or a name without that ending stays alone.
  const NamesCase cases[] = {
      {"winmm.dll", "/opt/app/lib",
       {"winmm.dll", "/opt/app/lib/libwinmm.so", "/opt/app/lib/winmm.so", "libwinmm.so", "winmm.so"}},
      {"WinMM.DLL", "/l",
       {"WinMM.DLL", "/l/libWinMM.so", "/l/WinMM.so", "/l/libwinmm.so", "/l/winmm.so", "libWinMM.so", "WinMM.so",
        "libwinmm.so", "winmm.so"}},
      {"winmm.dll", "", {"winmm.dll", "libwinmm.so", "winmm.so"}},
      {"libc.so.6", "/l", {"libc.so.6"}},
      {"libm.so", "/l", {"libm.so"}},
      {"/usr/lib/x.dll", "/l", {"/usr/lib/x.dll"}},
      {"C:\\Windows\\winmm.dll", "/l", {"C:\\Windows\\winmm.dll"}},
      {".dll", "/l", {".dll"}},
      {"kernel32", "/l", {"kernel32"}},
  };
  for (const NamesCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(library_candidates(c.name, c.own_folder), c.candidates);
  }
}

}  // namespace
}  // namespace qv::library_loader
