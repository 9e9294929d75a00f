// Calls into the C library, which is already in the process and so never enters the ring.
#include "native_test_support.hpp"

namespace qv::testing {
namespace {

constexpr const char* kCLibrary = "libc.so.6";

struct LibcCase {
  const char* function;
  Value argument;
  std::int64_t result;
};

TEST_F(NativeCallTest, CallsTheCLibrary) {
  // A text reaches strlen as the address of its characters, while abs receives the integer itself,
  // sign included.
  const LibcCase cases[] = {{"strlen", "hello", 5}, {"strlen", "", 0}, {"abs", -7, 7}, {"abs", 7, 7}};
  for (const LibcCase& c : cases) {
    SCOPED_TRACE(c.function);
    EXPECT_EQ(call({c.function, kCLibrary, c.argument}).integer(), c.result);
  }
  // The cursor moves only when the facility loads a library itself, so 0 shows that no slot was
  // taken.
  EXPECT_EQ(rt_.service<LibraryRing>().cursor(), 0u);
}

TEST_F(NativeCallTest, IsReachableByNameThroughTheRegistry) {
  for (const char* name : {"CALLDLL32", "STRPTR", "DYNACALL1"}) EXPECT_TRUE(rt_.functions().contains(name)) << name;
}

TEST_F(NativeCallTest, Dynacall1PassesTextsByAddressAndHonoursTheCount) {
  // The third value is the count: with 1, only "four" is passed on and the seven empty values
  // after it are left out.
  const std::vector<Value> args = {"strlen", kCLibrary, 1, "four", Value(), Value(), Value(), Value(), Value(), Value(),
                                   Value()};
  EXPECT_EQ(rt_.call("DYNACALL1", args).integer(), 4);
  // abs of -1 would give 1, so kNotFound shows that a count of 9 stops the call before the
  // function runs.
  const std::vector<Value> bad_count = {"abs", kCLibrary, 9, -1};
  EXPECT_EQ(rt_.call("DYNACALL1", bad_count).integer(), kNotFound);
}

}  // namespace
}  // namespace qv::testing
