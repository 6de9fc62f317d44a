// The measured-cost choice of bands: the median one-thread cost of the latest frames
// takes bands, a frame drawn on one thread now and then while in bands leaves them.
//
// Why these thresholds: bands save wall time, never CPU. They pay in wall time only once
// a frame is big enough to pay for waking the other threads and splitting the work
// (measured on a shared 2-core machine, one thread then bands: 1920 x 1080 2.86 ms, 3.35
// ms; 2560 x 1440 5.62 ms, 5.28 ms; 3840 x 2160 12.9 ms, 12.5 ms), and the wall time
// matters only once it threatens the interval: the copy to the window runs on its own
// thread, so a frame's period is its drawing alone. Meanwhile bands cost CPU: on the
// same machine the running 1080p program, whose frames took a little over 5 ms on one
// thread, used 34-36 % of a core in bands and 29-30 % on one thread, at the same pacing.
// So bands from 9 ms, 54 % of the 16.7 ms interval, where one thread's frame starts to
// press on the deadline; one thread again only below 6 ms (36 %). The time measured is
// the wall time of the frame's drawing, so a machine busy with other work, where a frame
// takes longer, bands sooner.
//
// Why a frame on one thread, and not the banded frames' own time, decides the way back:
// a banded frame's wall time says little about one thread's cost. Times the threads it
// overstates it by the waking and the uneven bands (the 1080p frame above: 3.35 ms on
// two threads, 6.7 ms counted, for 2.86 ms of work), and it shrinks with more threads
// (on 16, the nine bands of a 1080p frame would have to take under 0.33 ms), so bands
// taken once, in a slow spell, would never be left. The summed time of the bands would need the
// drawing code to time every band, and still counts what sharing costs (caches, memory
// bandwidth, neighbours). A frame drawn on one thread measures exactly what the
// thresholds are set in. One in 120 costs at most one frame's difference between one
// thread and bands every two seconds; a slow sample only keeps the bands, and a fast one
// cannot be an accident, so one sample decides.
#include "app/banding_by_cost.h"

#include <algorithm>

namespace {

bool samples_one_thread(const BandingByCost& choice) {
  return choice.banded_frames >= ONE_THREAD_SAMPLE_EVERY_FRAMES;
}

// Switches to `banded` with no costs of the previous choice left over.
void decide(BandingByCost& choice, bool banded) {
  choice = BandingByCost{};
  choice.banded = banded;
}

}  // namespace

FrameBanding bands_on_every_thread(WorkerPool& pool, InstructionSet set) {
  return {&pool, BAND_ROWS, 0, set};
}

FrameBanding choose_banding(const BandingByCost& choice, WorkerPool& pool, InstructionSet set) {
  if (!choice.banded || samples_one_thread(choice)) return {.instruction_set = set};
  return bands_on_every_thread(pool, set);
}

void record_drawing_time(BandingByCost& choice, const FrameBanding& banding,
                         const FrameBuffer& frame, std::int64_t drawing_ns) {
  if (sharing_threads(frame, banding) > 1) {
    ++choice.banded_frames;
    return;
  }
  if (choice.banded) {
    // The sample, or a frame that bands could not share (a pool of one thread).
    choice.banded_frames = 0;
    if (drawing_ns < ONE_THREAD_BELOW_NS) decide(choice, false);
    return;
  }
  choice.one_thread_costs_ns[choice.next_cost] = drawing_ns;
  choice.next_cost = (choice.next_cost + 1) % COSTS_KEPT;
  std::array<std::int64_t, COSTS_KEPT> costs = choice.one_thread_costs_ns;
  const auto middle = costs.begin() + COSTS_KEPT / 2;
  std::nth_element(costs.begin(), middle, costs.end());
  if (*middle >= BANDS_FROM_NS) decide(choice, true);
}
