// The ring of libraries the facility loaded itself: slots used in turn, the 257th load
// releasing the first, and the exit clean-up's registration.
#include "native_test_support.hpp"
#include "qv/library_exit_cleanup.hpp"
#include "qv/library_ring.hpp"

namespace qv::testing {
namespace {

constexpr const char* kMissing = "qv-no-such-library.dll";
// Must equal the number ring_probe returns; it also differs from kNotFound, so a failed call
// cannot pass for an answer.
constexpr std::int64_t kRingProbeAnswer = 257;

class LibraryRingTest : public NativeCallTest {
 protected:
  // A fatal failure here skips the test body, since a probe already in the process would be found
  // loaded and never take a slot.
  void SetUp() override { ASSERT_FALSE(is_loaded(QV_RING_PROBE_LIBRARY)) << "an earlier test left the probe loaded"; }

  LibraryRing& ring() { return rt_.service<LibraryRing>(); }
  Value ping() { return call({"ring_probe", kRingProbe}); }
  // A load that fails still takes a slot.
  void failed_loads(std::size_t n) {
    // The assertion leaves only this helper when it fails; the calling test goes on.
    for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(call({"f", kMissing}).integer(), kNotFound);
  }
};

TEST_F(LibraryRingTest, FirstLoadTakesSlotOneAndLaterUsesFindItLoaded) {
  EXPECT_EQ(ping().integer(), kRingProbeAnswer);
  // The cursor names the slot used last and moves before a load, so the first load lands in slot
  // 1, not 0.
  EXPECT_EQ(ring().cursor(), 1u);
  EXPECT_NE(ring().slot(1), nullptr);
  EXPECT_TRUE(is_loaded(QV_RING_PROBE_LIBRARY));

  EXPECT_EQ(ping().integer(), kRingProbeAnswer);
  EXPECT_EQ(ring().cursor(), 1u);
}

TEST_F(LibraryRingTest, The257thLoadReleasesTheFirstAndItsNextUseLoadsItAgain) {
  ASSERT_EQ(ping().integer(), kRingProbeAnswer);
  // One load plus 255 failed ones make 256, which brings the cursor round to 0. Slot 0 is thus the
  // last to be filled, and the probe in slot 1 is still held.
  failed_loads(LibraryRing::kSlotCount - 1);
  EXPECT_EQ(ring().cursor(), 0u);
  EXPECT_TRUE(is_loaded(QV_RING_PROBE_LIBRARY));

  // This 257th load moves on to slot 1 and releases the probe there. The load itself fails, so the
  // slot is left null.
  failed_loads(1);
  EXPECT_EQ(ring().cursor(), 1u);
  EXPECT_EQ(ring().slot(1), nullptr);
  EXPECT_FALSE(is_loaded(QV_RING_PROBE_LIBRARY));

  // The probe is no longer in the process, so this call loads it afresh into the next slot, 2,
  // rather than its old one.
  EXPECT_EQ(ping().integer(), kRingProbeAnswer);
  EXPECT_EQ(ring().cursor(), 2u);
  EXPECT_NE(ring().slot(2), nullptr);
}

TEST_F(LibraryRingTest, ARefusedExitRegistrationIsTriedAgainOnTheNextLoadOnly) {
  int attempts = 0;
  // The registrar refuses the first attempt and accepts the second; the third load must then leave
  // the count at 2.
  ring().set_exit_registrar([&attempts](LibraryRing&) { return ++attempts > 1; });

  failed_loads(1);
  EXPECT_EQ(attempts, 1);
  EXPECT_FALSE(ring().cleanup_registered());

  failed_loads(1);
  EXPECT_EQ(attempts, 2);
  EXPECT_TRUE(ring().cleanup_registered());

  failed_loads(1);
  EXPECT_EQ(attempts, 2);
}

TEST_F(LibraryRingTest, TheExitCleanUpReleasesEverySlot) {
  ASSERT_EQ(ping().integer(), kRingProbeAnswer);
  ASSERT_TRUE(ring().cleanup_registered());

  // The ring object outlives this call, so its slots can still be read and must all be null.
  release_registered_rings();
  EXPECT_FALSE(is_loaded(QV_RING_PROBE_LIBRARY));
  for (std::size_t i = 0; i < LibraryRing::kSlotCount; ++i) EXPECT_EQ(ring().slot(i), nullptr) << i;
}

TEST_F(LibraryRingTest, ARuntimeThatEndsReleasesItsLibraries) {
  {
    // Declared before the runtime that uses it, so it is destroyed after it. The closing brace
    // ends both, and the check below it sees the process without them.
    SilentConsole console;
    Runtime other(console);
    register_native_operations(other.functions());
    const std::vector<Value> args = {"ring_probe", kRingProbe};
    ASSERT_EQ(other.call("CALLDLL32", args).integer(), kRingProbeAnswer);
    ASSERT_TRUE(is_loaded(QV_RING_PROBE_LIBRARY));
  }
  EXPECT_FALSE(is_loaded(QV_RING_PROBE_LIBRARY));
}

}  // namespace
}  // namespace qv::testing
