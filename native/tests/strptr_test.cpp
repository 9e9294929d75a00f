// STRPTR: a text's address, 0 for every other kind.
#include "native_test_support.hpp"

namespace qv::testing {
namespace {

TEST_F(NativeCallTest, StrptrGivesTheAddressOfTheTextsCharacters) {
  for (const char* text : {"abc", ""}) {
    // The vector keeps the text alive while its address is in use, and its element is the very
    // Value that STRPTR receives, so the addresses can be compared. An empty text still has an
    // address, that of its terminating zero.
    const std::vector<Value> args = {text};
    const Value address = rt_.call("STRPTR", args);
    const auto* chars = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(address.integer()));
    EXPECT_EQ(chars, args[0].text().c_str());
    EXPECT_STREQ(chars, text);
  }
}

TEST_F(NativeCallTest, StrptrOfOtherKindsIsZero) {
  // The non-zero 12 shows that a number is not handed back as if it were an address.
  const Value others[] = {Value(), 12, 3.5, true, Date{2451545}, Value(record({"a"}))};
  for (const Value& v : others) {
    SCOPED_TRACE(v.type_code());
    const std::vector<Value> args = {v};
    EXPECT_EQ(rt_.call("STRPTR", args).integer(), 0);
  }
}

}  // namespace
}  // namespace qv::testing
