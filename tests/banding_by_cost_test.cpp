// The running program's choice of bands from measured drawing times: it follows the
// median cost of the latest frames, not a single slow one, and its two thresholds keep
// it from flipping while the cost stays between them.
#include "app/banding_by_cost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr std::int64_t MS = 1'000'000;

struct CostCase {
  const char* name;
  bool banded_before;
  // Times the frames take, on as many threads as the choice shares them among.
  std::vector<std::int64_t> drawing_ns;
  bool banded_after;
};

TEST(BandingByCost, FollowsTheMedianCostWithHysteresis) {
  WorkerPool pool(2);
  const FrameBuffer frame{{}, 1920, 1080};
  const std::vector<CostCase> cases = {
      {"cheap frames stay on one thread", false, std::vector<std::int64_t>(30, 2 * MS), false},
      {"costly frames take bands", false, std::vector<std::int64_t>(30, 8 * MS), true},
      {"a few slow frames decide nothing",
       false,
       {2 * MS, 40 * MS, 2 * MS, 2 * MS, 40 * MS, 2 * MS, 40 * MS, 2 * MS, 40 * MS, 2 * MS},
       false},
      // 4 ms on one thread lies between the thresholds: whichever was chosen stays.
      {"between the thresholds one thread stays", false, std::vector<std::int64_t>(30, 4 * MS),
       false},
      {"between the thresholds bands stay", true, std::vector<std::int64_t>(30, 2 * MS), true},
      // Drawn in bands on two threads, 1 ms is 2 ms of one thread's work.
      {"cheap banded frames go back to one thread", true, std::vector<std::int64_t>(30, 1 * MS),
       false},
  };
  for (const CostCase& c : cases) {
    BandingByCost choice;
    if (c.banded_before) {
      // Reached as the running program reaches it: a run of costly frames.
      for (int i = 0; i < 30; ++i) {
        record_drawing_time(choice, choose_banding(choice, pool, fastest_instruction_set()), frame,
                            8 * MS);
      }
      ASSERT_TRUE(choice.banded) << c.name;
    }
    for (const std::int64_t drawing_ns : c.drawing_ns) {
      record_drawing_time(choice, choose_banding(choice, pool, fastest_instruction_set()), frame,
                          drawing_ns);
    }
    EXPECT_EQ(choice.banded, c.banded_after) << c.name;
    const FrameBanding banding = choose_banding(choice, pool, fastest_instruction_set());
    EXPECT_EQ(sharing_threads(frame, banding), c.banded_after ? 2u : 1u) << c.name;
  }
}

}  // namespace
