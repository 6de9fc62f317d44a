// How long the Linux event loops sleep for a frame deadline: whole milliseconds rounded
// up for SDL's wait, the exact nanoseconds for ppoll, never a negative time and never
// more than a second.
#include "platform/kit/deadline_wait.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cstdint>

#include "scene/frame_clock.h"

namespace {

TEST(WaitMilliseconds, RoundsUpAndStaysWithinASecond) {
  EXPECT_EQ(wait_milliseconds(0), 0);
  EXPECT_EQ(wait_milliseconds(-1), 0);
  EXPECT_EQ(wait_milliseconds(-3'000'000'000), 0);
  EXPECT_EQ(wait_milliseconds(1), 1);
  EXPECT_EQ(wait_milliseconds(1'000'000), 1);
  EXPECT_EQ(wait_milliseconds(1'000'001), 2);
  EXPECT_EQ(wait_milliseconds(DEADLINE_STEP_NS), 17);
  EXPECT_EQ(wait_milliseconds(1'000'000'000), 1'000);
  EXPECT_EQ(wait_milliseconds(60'000'000'000), 1'000);
}

TEST(WaitTimespec, ExactAndStaysWithinASecond) {
  const struct {
    std::int64_t remaining_ns;
    time_t seconds;
    long nanoseconds;
  } cases[] = {
      {-3'000'000'000, 0, 0},
      {0, 0, 0},
      {1, 0, 1},
      {DEADLINE_STEP_NS, 0, 16'667'000},
      {999'999'999, 0, 999'999'999},
      {1'000'000'000, 1, 0},
      {60'000'000'000, 1, 0},
  };
  for (const auto& c : cases) {
    const timespec wait = wait_timespec(c.remaining_ns);
    EXPECT_EQ(wait.tv_sec, c.seconds) << c.remaining_ns;
    EXPECT_EQ(wait.tv_nsec, c.nanoseconds) << c.remaining_ns;
  }
}

}  // namespace
