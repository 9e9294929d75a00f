// Which exported name a function name reaches: exact, then + "A", then "_" + name.
#include <string>

#include "native_test_support.hpp"

namespace qv::testing {
namespace {

// The values repeat the numbers the probe library's functions return, so a call's result tells
// which exported form was reached.
constexpr std::int64_t kExact = 1;
constexpr std::int64_t kAnsi = 2;
constexpr std::int64_t kUnderscore = 3;
constexpr std::size_t kLongestName = 254;

std::string long_name(std::size_t length, char fill) {
  // The prefix has 16 characters, so length must be at least 16 or the unsigned subtraction wraps;
  // 254 gives 238 fill letters.
  const std::string prefix = "probe_long_name_";
  return prefix + std::string(length - prefix.size(), fill);
}

struct LookupCase {
  std::string name;
  std::int64_t reached;
};

class FunctionLookupTest : public NativeCallTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(FunctionLookupTest, ReachesTheFirstExportedForm) {
  EXPECT_EQ(call({GetParam().name, kProbe}).integer(), GetParam().reached);
}

// "probe_ansi_onlyA" is itself an exact match, yet yields 2 because that function returns 2. The
// upper-case name shows that case matters. The 255-letter name is exported too, so its kNotFound
// comes from the length limit.
INSTANTIATE_TEST_SUITE_P(
    Names, FunctionLookupTest,
    ::testing::Values(LookupCase{"probe_exact_and_ansi", kExact}, LookupCase{"probe_ansi_only", kAnsi},
                      LookupCase{"probe_underscore_only", kUnderscore},
                      LookupCase{"probe_ansi_and_underscore", kAnsi}, LookupCase{"probe_all_three", kExact},
                      LookupCase{"probe_ansi_onlyA", kAnsi}, LookupCase{"PROBE_ALL_THREE", kNotFound},
                      LookupCase{long_name(kLongestName, 'x'), kExact},
                      LookupCase{long_name(kLongestName + 1, 'y'), kNotFound}));

}  // namespace
}  // namespace qv::testing
