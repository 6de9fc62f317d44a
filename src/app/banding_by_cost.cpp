// The measured-cost choice of bands: the median one-thread cost of the latest frames,
// compared with two thresholds.
//
// Why these thresholds (measurements in the README's performance paragraph): with the
// copy to the window on the presenter's thread, a frame keeps its deadline as long as
// drawing it fits in the 16.7 ms, but on a shared machine a frame's time varies by a
// third or more from one frame to the next, and a frame that misses costs a whole
// interval. Bands bring that risk down at the price of waking the other threads every
// frame, a few percent of a core at 1080p. From 5 ms (30 % of the interval) a run of
// slow frames can reach the deadline; below 3 ms (18 %) none came near it.
#include "app/banding_by_cost.h"

#include <algorithm>

FrameBanding choose_banding(const BandingByCost& choice, WorkerPool& pool) {
  if (!choice.banded) return {};
  FrameBanding banding;
  banding.pool = &pool;
  banding.band_rows = BAND_ROWS;
  banding.min_banded_pixels = 0;
  return banding;
}

void record_drawing_time(BandingByCost& choice, const FrameBanding& banding,
                         const FrameBuffer& frame, std::int64_t drawing_ns) {
  const auto threads = static_cast<std::int64_t>(sharing_threads(frame, banding));
  choice.one_thread_costs_ns[choice.next_cost] = drawing_ns * threads;
  choice.next_cost = (choice.next_cost + 1) % COSTS_KEPT;
  std::array<std::int64_t, COSTS_KEPT> costs = choice.one_thread_costs_ns;
  const auto middle = costs.begin() + COSTS_KEPT / 2;
  std::nth_element(costs.begin(), middle, costs.end());
  const std::int64_t median_ns = *middle;
  if (!choice.banded && median_ns >= BANDS_FROM_NS) {
    choice.banded = true;
  } else if (choice.banded && median_ns < ONE_THREAD_BELOW_NS) {
    choice.banded = false;
  }
}
