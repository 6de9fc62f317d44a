// The measured-cost choice of bands: the median one-thread cost of the latest frames,
// compared with two thresholds.
//
// Why these thresholds: bands save wall time only once a frame is big enough to pay for
// waking the other threads and splitting the work. Measured on a shared 2-core machine
// (frames on one thread, then in bands on two): 1920 x 1080 2.86 ms, 3.35 ms in bands,
// slower; 2560 x 1440 5.62 ms, 5.28 ms; 3840 x 2160 12.9 ms, 12.5 ms. An earlier machine
// showed the same turning point, about 5 ms, and bands there raised the 1080p CPU use
// from 25 % to 30 % of a core for a frame of under 3 ms. So bands from 5 ms, 30 % of the
// 16.7 ms interval; one thread again only below 3 ms (18 %), where they cost more than
// they save. The time measured is the wall time of the frame's drawing, so a machine
// busy with other work, where a frame takes longer, bands sooner.
#include "app/banding_by_cost.h"

#include <algorithm>

FrameBanding choose_banding(const BandingByCost& choice, WorkerPool& pool, InstructionSet set) {
  FrameBanding banding;
  banding.instruction_set = set;
  if (!choice.banded) return banding;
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
