// The frame clock's duration conversion and the ideal 60 Hz clock of the tools.
#include "scene/frame_clock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct DurationCase {
  std::int64_t duration_ns;
  float seconds;
};

// The comparison is exact, so the minute case is written as the sum of two singles, 60.0f +
// 0.0012f. In the last case 16777217 whole seconds round to 16777216 and adding 0.6 changes
// nothing, whereas converting 16777217.6 in one go would give 16777218.
TEST(DurationToSeconds, ConvertsWholeSecondsAndTheRestSeparately) {
  const DurationCase cases[] = {
      {0, 0.0f},
      {-1, 0.0f},
      {-5'000'000'000, 0.0f},
      {16'667'000, 0.016667f},
      {1'500'000'000, 1.5f},
      {60'001'200'000, 60.0f + 0.0012f},
      // Beyond 2^24 seconds (about 194 days) the whole seconds alone fill the single.
      {16'777'217'600'000'000, 16777216.0f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(duration_to_seconds(c.duration_ns), c.seconds) << c.duration_ns;
  }
}

TEST(IdealFrameTime, StartsAtZeroAndStepsByTheDeadline) {
  const FrameTime first = ideal_frame_time(0);
  EXPECT_EQ(first.t, 0.0f);
  EXPECT_EQ(first.dt, 0.0f);

  const FrameTime second = ideal_frame_time(1);
  EXPECT_EQ(second.t, 0.016667f);
  EXPECT_EQ(second.dt, 0.016667f);

  // Frame 3600 lies at 3600 * 16'667'000 = 60'001'200'000 ns, so t runs 1.2 ms past the minute
  // while dt stays one step.
  const FrameTime minute = ideal_frame_time(3600);
  EXPECT_EQ(minute.t, 60.0f + 0.0012f);
  EXPECT_EQ(minute.dt, 0.016667f);
}

}  // namespace
