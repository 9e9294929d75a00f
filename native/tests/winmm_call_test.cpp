// "mciSendString" in "winmm.dll", as the movie program's buttons call it: the generic name
// reaches the ANSI function of the project's multimedia library, already in the process.
#include "native_test_support.hpp"
#include "winmm.hpp"

namespace qv::testing {
namespace {

constexpr const char* kLibrary = "winmm.dll";
constexpr const char* kFunction = "mciSendString";
constexpr std::int64_t kNoBufferLength = 128;

TEST_F(NativeCallTest, ReachesTheMultimediaLibraryLikeTheMovieProgram) {
  for (const char* command : {"frobnicate the device", "", "close nothing_open_here"}) {
    SCOPED_TRACE(command);
    const MCIERROR direct = mciSendStringA(command, nullptr, static_cast<unsigned>(kNoBufferLength), nullptr);
    const Value through = call({kFunction, kLibrary, command, 0, kNoBufferLength, 0});
    EXPECT_NE(direct, 0u);
    EXPECT_EQ(through.integer(), static_cast<std::int64_t>(direct));
  }
  EXPECT_EQ(rt_.service<LibraryRing>().cursor(), 0u);
}

}  // namespace
}  // namespace qv::testing

// Under the sanitizers: GLib's start-up allocates a 16 KiB table that the multimedia library's
// plugin loading leaves unreferenced (see platform/winmm/tests/test_support.cpp).
extern "C" const char* __lsan_default_suppressions() { return "leak:g_malloc\n"; }
