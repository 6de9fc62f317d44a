// The scene seed: clock bits from the UTC wall clock and their mixing with the size.
#include "scene/scene_seed.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/kit/system_wall_clock.h"
#include "scene/xorshift32.h"

namespace {

using std::chrono::nanoseconds;
using std::chrono::seconds;

struct ClockCase {
  nanoseconds since_epoch;
  std::uint32_t clock_bits;
};

TEST(ClockBits, SecondsXorNanosecondsFromTheEpochOnAndAFixedValueBefore) {
  const ClockCase cases[] = {
      {nanoseconds(0), 0},
      {nanoseconds(-100), 24301},  // one 100-ns tick before the epoch
      {nanoseconds(-1), 24301},
      {-seconds(86400LL * 365 * 200), 24301},
      {nanoseconds(999'999'999), 999'999'999},
      {seconds(1) + nanoseconds(5), 1u ^ 5u},
      {seconds(1'700'000'000) + nanoseconds(123'456'700), 1'700'000'000u ^ 123'456'700u},
      // Only the low 32 bits of the seconds count.
      {seconds(0x1'0000'0007LL) + nanoseconds(100), 7u ^ 100u},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(clock_bits_since_epoch(c.since_epoch), c.clock_bits) << c.since_epoch.count();
  }
}

TEST(RawSceneSeed, MixesTheSizeIntoTheClockBits) {
  EXPECT_EQ(raw_scene_seed(1920, 1080, 0), 0x00078438u);
  EXPECT_EQ(XorShift32::from_raw_seed(raw_scene_seed(1920, 1080, 0)).state, 0x0CD6DE29u);
  // The shifted width keeps only 32 bits.
  EXPECT_EQ(raw_scene_seed(0x01000002u, 1, 0x5EEDu), 0x00000200u ^ 1u ^ 0x5EEDu);
}

// However slowly this host runs the test, the wall clock moves on: bits that stay the same
// for a minute can only be bits that never change.
TEST(WallClockBits, ChangeAsTheWallClockMoves) {
  SystemWallClock wall_clock;
  const auto bits = [&] {
    return clock_bits_since_epoch(std::chrono::nanoseconds{wall_clock.since_epoch_ns()});
  };
  const std::uint32_t first = bits();
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  std::uint32_t later = first;
  while (later == first && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    later = bits();
  }
  EXPECT_NE(later, first);
}

}  // namespace
