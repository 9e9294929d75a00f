// CALLDLL32: how many arguments reach the function, how each kind arrives, and the misses.
#include <array>
#include <cstring>

#include "native_test_support.hpp"

namespace qv::testing {
namespace {

using Received = std::array<std::int32_t, 8>;

// Checks calls by their traces: the probe library records what it received in exported data, which
// the helpers read back after the call.
class Calldll32Test : public NativeCallTest {
 protected:
  // A probe still loaded would be found by find_loaded(), so the ring would stay unused, and its
  // counter would carry over from the earlier test.
  void SetUp() override { ASSERT_FALSE(is_loaded(QV_PROBE_LIBRARY)) << "an earlier test left the probe loaded"; }

  // Copies the eight integers out, so the result does not depend on the probe staying loaded after
  // this returns.
  Received received() const {
    Received out{};
    LoadedLibrary probe(QV_PROBE_LIBRARY);
    std::memcpy(out.data(), &probe.data<std::int32_t>("probe_arguments"), sizeof out);
    return out;
  }
  std::int32_t calls() const { return LoadedLibrary(QV_PROBE_LIBRARY).data<std::int32_t>("probe_calls"); }
};

// With only the names given, the record's count is 0 and the function is called with an empty
// argument list.
TEST_F(Calldll32Test, TwoNamesCallTheFunctionWithoutArguments) {
  EXPECT_EQ(call({"probe_no_arguments", kProbe}).integer(), 0);
  EXPECT_EQ(calls(), 1);
}

// Ten is the most that is accepted: two names and eight arguments. The values all differ, so a
// swapped or dropped position would show in received().
TEST_F(Calldll32Test, TenArgumentsInAllPassEight) {
  const Value result = call({"probe_eight", kProbe, 11, 12, 13, 14, 15, 16, 17, 18});
  EXPECT_EQ(result.integer(), 11);
  EXPECT_EQ(received(), (Received{11, 12, 13, 14, 15, 16, 17, 18}));
}

// Eleven exceeds kMaxCallArguments, so calldll32() returns 0 before it looks at the library name.
TEST_F(Calldll32Test, ElevenArgumentsLoadAndCallNothing) {
  EXPECT_EQ(call({"probe_eight", kProbe, 1, 2, 3, 4, 5, 6, 7, 8, 9}).integer(), 0);
  EXPECT_FALSE(is_loaded(QV_PROBE_LIBRARY));
  // The ring moves its cursor before each load, so 0 here means that no load was even tried.
  EXPECT_EQ(rt_.service<LibraryRing>().cursor(), 0u);

  // Now the probe is loaded by a valid call and stays in the ring, so its counter can show that
  // the second oversized call did not reach it either.
  ASSERT_EQ(call({"probe_no_arguments", kProbe}).integer(), 0);
  EXPECT_EQ(call({"probe_eight", kProbe, 1, 2, 3, 4, 5, 6, 7, 8, 9}).integer(), 0);
  EXPECT_EQ(calls(), 1);
}

TEST_F(Calldll32Test, FewerThanTwoArgumentsAreABoundErrorThroughTheHandler) {
  const std::vector<std::vector<Value>> cases = {{}, {"probe_no_arguments"}};
  for (const auto& args : cases) {
    SCOPED_TRACE(args.size());
    // Both cases share the fixture's error list; clearing it lets each one expect exactly one
    // entry.
    errors_.clear();
    EXPECT_THROW(call(args), HandledError);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0].gen_code, gen_code::kBound);
    EXPECT_EQ(errors_[0].description, "Bound error");
    EXPECT_EQ(errors_[0].operation, "array access");
  }
}

struct ConversionCase {
  const char* label;
  Value argument;
  std::int32_t arrives;
};

// Covers each branch of to_int32(). The wide decimal 4294967301.5 is truncated to 4294967301,
// which is 2^32 + 5, so 5 arrives. 1e30 lies past 2^63 and becomes the smallest 64-bit integer,
// whose low 32 bits are 0.
TEST_F(Calldll32Test, EachKindArrivesAsA32BitInteger) {
  const ConversionCase cases[] = {
      {"true", true, 1},
      {"false", false, 0},
      {"nil", Value(), 0},
      {"3.9", 3.9, 3},
      {"-3.9", -3.9, -3},
      {"integer", 123456, 123456},
      {"negative integer", -7, -7},
      {"low 32 bits of a wide integer", std::int64_t{0x1'0000'0005}, 5},
      {"all 32 bits set", std::int64_t{0xFFFF'FFFF}, -1},
      {"low 32 bits of a wide decimal", 4294967301.5, 5},
      {"decimal past 64 bits", 1e30, 0},
      {"date", Date{2451545}, 2451545},
      {"empty date", Date{}, 0},
      {"array", Value(record({1, 2})), 0},
      {"closure", Value(std::make_shared<const Closure>(Closure{{}, "{|| 1 }"})), 0},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The 9 in the last place shows that the argument under test took one position and shifted
    // none of those after it.
    call({"probe_eight", kProbe, c.argument, 0, 0, 0, 0, 0, 0, 9});
    EXPECT_EQ(received()[0], c.arrives);
    EXPECT_EQ(received()[7], 9);
  }
}

// The integers on both sides of the text show that a pointer-wide argument leaves its neighbours
// intact.
TEST_F(Calldll32Test, ATextArrivesAsTheAddressOfItsZeroTerminatedCharacters) {
  constexpr std::int32_t kBefore = -5;
  constexpr std::int32_t kAfter = 0x7FFF'FFFF;
  const char* const texts[] = {"hello", "", "two words", "\xe9\xfc single-byte characters"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    // The arguments are kept in a named vector because the text's address is compared with args[3]
    // after the call, so that text must still exist.
    const std::vector<Value> args = {"probe_text", kProbe, kBefore, text, kAfter};
    const Value length = rt_.call("CALLDLL32", args);
    EXPECT_EQ(length.integer(), static_cast<std::int64_t>(std::strlen(text)));

    LoadedLibrary probe(QV_PROBE_LIBRARY);
    EXPECT_EQ(probe.data<const char*>("probe_text_address"), args[3].text().c_str());
    EXPECT_STREQ(&probe.data<char>("probe_text_copy"), text);
    EXPECT_EQ(probe.data<std::int32_t>("probe_before_text"), kBefore);
    EXPECT_EQ(probe.data<std::int32_t>("probe_after_text"), kAfter);
  }
}

// The bits 0xFFFFFFFF must be read as a signed 32-bit result; widened without the sign they would
// give 4294967295.
TEST_F(Calldll32Test, AResultWithAll32BitsSetIsMinusOne) {
  EXPECT_EQ(call({"probe_all_bits", kProbe}).integer(), -1);
}

struct MissCase {
  const char* label;
  Value function;
  Value library;
};

// Each miss ends in a different check of the same path: no export, no library, or a name that is
// not a text.
TEST_F(Calldll32Test, AMissingLibraryOrFunctionGivesMinus2000) {
  const MissCase cases[] = {
      {"function not exported", "probe_not_there", kProbe},
      {"library not found", "probe_no_arguments", "qv-no-such-library.dll"},
      {"library path not found", "probe_no_arguments", "/nonexistent/libqvprobe.so"},
      {"empty library name", "probe_no_arguments", ""},
      {"function name not a text", 42, kProbe},
      {"library name not a text", "probe_no_arguments", true},
  };
  for (const MissCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(call({c.function, c.library}).integer(), kNotFound);
  }
  // A miss is reported by its result alone and must not reach the error handler.
  EXPECT_TRUE(errors_.empty());
}

struct LibraryNameCase {
  const char* label;
  const char* library;
};

// On POSIX systems the name in capitals relies on library_candidates() also trying the stem in
// lower case, while a name with a folder is tried only as given.
TEST_F(Calldll32Test, LibraryNamesReachTheProbe) {
  const LibraryNameCase cases[] = {
      {"Windows name", kProbe},
      {"Windows name in capitals", "QVPROBE.DLL"},
      {"full path", QV_PROBE_LIBRARY},
  };
  for (const LibraryNameCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(call({"probe_all_bits", c.library}).integer(), -1);
  }
}

}  // namespace
}  // namespace qv::testing
