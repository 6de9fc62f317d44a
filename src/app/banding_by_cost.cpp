// The measured-cost choice of bands: the median cost of the latest frames on the
// present count of threads takes bands, or more of them; a frame drawn on one thread
// fewer now and then while in bands gives threads back. The measurements behind the
// thresholds and this way back: docs/performance.md#bands-by-measured-cost.
#include "app/banding_by_cost.h"

#include <algorithm>

namespace {

FrameBanding bands_on_threads(WorkerPool& pool, InstructionSet set, unsigned threads) {
  return {.pool = &pool,
          .band_rows = BAND_ROWS,
          .min_banded_pixels = 0,
          .instruction_set = set,
          .max_threads = threads};
}

// The most threads a frame of this size can be shared among on the banding's pool.
unsigned most_threads(const FrameBuffer& frame, const FrameBanding& banding) {
  if (banding.pool == nullptr) return 1;
  return static_cast<unsigned>(sharing_threads(
      frame, bands_on_threads(*banding.pool, banding.instruction_set, ALL_POOL_THREADS)));
}

std::int64_t median_cost(const BandingByCost& choice) {
  std::array<std::int64_t, COSTS_KEPT> costs = choice.costs_ns;
  const auto middle = costs.begin() + COSTS_KEPT / 2;
  std::nth_element(costs.begin(), middle, costs.end());
  return *middle;
}

// What a frame drawn on `threads` threads must cost less than for that many to do.
std::int64_t enough_below_ns(unsigned threads) {
  return threads == 1 ? ONE_THREAD_BELOW_NS : BANDS_FROM_NS;
}

// Whether the next frame is drawn on one thread fewer: one frame in
// FEWER_THREADS_SAMPLE_EVERY_FRAMES while in bands, and only while the latest frames'
// median is under what that thread fewer must meet, since fewer threads are not faster
// than more: a frame that would miss the interval is not drawn to find that out.
bool samples_fewer_threads(const BandingByCost& choice) {
  return choice.threads > 1 && choice.frames_since_sample >= FEWER_THREADS_SAMPLE_EVERY_FRAMES &&
         median_cost(choice) < enough_below_ns(choice.threads - 1);
}

// The threads that bring each one's share of this one-thread cost to THREAD_SHARE_NS
// or under.
std::int64_t threads_for(std::int64_t one_thread_ns) {
  return (one_thread_ns + THREAD_SHARE_NS - 1) / THREAD_SHARE_NS;
}

// Switches to `threads` with no costs of the previous count left over.
void decide(BandingByCost& choice, unsigned threads) {
  choice = BandingByCost{};
  choice.threads = threads;
}

}  // namespace

FrameBanding bands_on_every_thread(WorkerPool& pool, InstructionSet set) {
  return bands_on_threads(pool, set, ALL_POOL_THREADS);
}

ChosenBanding choose_banding(const BandingByCost& choice, WorkerPool& pool, InstructionSet set) {
  const bool sample = samples_fewer_threads(choice);
  const unsigned threads = sample ? choice.threads - 1 : choice.threads;
  return {.banding = bands_on_threads(pool, set, threads), .fewer_threads_sample = sample};
}

void record_drawing_time(BandingByCost& choice, const ChosenBanding& chosen,
                         const FrameBuffer& frame, std::int64_t drawing_ns) {
  // A slow sample only keeps the count; a fast one cannot be an accident, so it decides.
  if (chosen.fewer_threads_sample) {
    choice.frames_since_sample = 0;
    const unsigned fewer = choice.threads - 1;
    if (drawing_ns < enough_below_ns(fewer)) decide(choice, fewer);
    return;
  }
  ++choice.frames_since_sample;
  choice.costs_ns[choice.next_cost] = drawing_ns;
  choice.next_cost = (choice.next_cost + 1) % COSTS_KEPT;
  const std::int64_t median_ns = median_cost(choice);
  const bool banded = choice.threads > 1;
  if (median_ns < (banded ? MORE_THREADS_FROM_NS : BANDS_FROM_NS)) return;
  const unsigned most = most_threads(frame, chosen.banding);
  if (choice.threads >= most) return;
  const std::int64_t wanted = banded ? choice.threads + 1 : threads_for(median_ns);
  decide(choice, static_cast<unsigned>(std::clamp<std::int64_t>(wanted, 2, most)));
}
