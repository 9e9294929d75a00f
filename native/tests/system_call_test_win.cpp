// Calls into the system's own libraries, which are already in the process and so never enter
// the ring: kernel32 and user32 by the names Windows programs use.
#include "native_test_support.hpp"

namespace qv::testing {
namespace {

constexpr const char* kKernel = "kernel32.dll";
constexpr const char* kUser = "user32.dll";
constexpr std::int32_t kSimpleBeep = -1;  // MessageBeep's "simple beep" sound

struct SystemCase {
  const char* function;
  Value argument;
  std::int64_t result;
};

TEST_F(NativeCallTest, CallsKernel32ByAddressOfAText) {
  const SystemCase cases[] = {{"lstrlenA", "hello", 5}, {"lstrlenA", "", 0}, {"lstrlen", "four", 4}};
  for (const SystemCase& c : cases) {
    SCOPED_TRACE(c.function);
    EXPECT_EQ(call({c.function, kKernel, c.argument}).integer(), c.result);
  }
  EXPECT_EQ(rt_.service<LibraryRing>().cursor(), 0u);
}

TEST_F(NativeCallTest, ANoArgumentCallReturnsTheSystemsCount) {
  // GetTickCount counts milliseconds since the system started; two calls never go backwards
  // (it wraps only after 49 days).
  const std::int64_t first = call({"GetTickCount", kKernel}).integer();
  const std::int64_t second = call({"GetTickCount", "KERNEL32.DLL"}).integer();
  EXPECT_NE(first, 0);
  EXPECT_GE(static_cast<std::uint32_t>(second), static_cast<std::uint32_t>(first));
}

TEST_F(NativeCallTest, CallsUser32WithAnInteger) {
  // MessageBeep answers true once the sound is queued, even with no sound device.
  EXPECT_NE(call({"MessageBeep", kUser, kSimpleBeep}).integer(), 0);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(NativeCallTest, IsReachableByNameThroughTheRegistry) {
  for (const char* name : {"CALLDLL32", "STRPTR", "DYNACALL1"}) EXPECT_TRUE(rt_.functions().contains(name)) << name;
}

TEST_F(NativeCallTest, Dynacall1PassesTextsByAddressAndHonoursTheCount) {
  const std::vector<Value> args = {"lstrlenA", kKernel, 1, "four", Value(), Value(), Value(), Value(), Value(), Value(),
                                   Value()};
  EXPECT_EQ(rt_.call("DYNACALL1", args).integer(), 4);
  const std::vector<Value> bad_count = {"GetTickCount", kKernel, 9, -1};
  EXPECT_EQ(rt_.call("DYNACALL1", bad_count).integer(), kNotFound);
}

}  // namespace
}  // namespace qv::testing
