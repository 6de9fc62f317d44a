// The measured-cost choice of bands: the median cost of the latest frames on the
// present count of threads takes bands, or more of them; a frame drawn on one thread
// fewer now and then while in bands gives threads back.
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
// Why the fewest threads that do, and not every thread: each thread more costs CPU and
// gives back less than the one before, since the threads share the memory's bandwidth
// and every band starts from cold caches. Frames 12 ms apart on a 15-thread Xeon (Ice Lake)
// machine while other work ran on it, median wall time on 1, 2, 3... threads:
// 3840 x 2160 17.9, 9.3, 9.0 ms (CPU per frame 17.9, 18.6, 27.1 ms); 7680 x 4320 80,
// 48, 41, 35, 28, 25, 23, 19.5, 16.3 ms on up to nine. So bands take as many threads as
// bring each one's share of the one-thread cost to 8 ms, which leaves room under the
// 9 ms threshold for what sharing costs (4 % on two threads above). A frame in bands
// takes a thread more only when its own drawing reaches 12 ms (72 % of the interval), so
// that noise around a share near 9 ms does not add threads that buy nothing; and gives
// one back once a frame on one thread fewer took under 9 ms (under 6 ms for one thread,
// as before), which is the threshold that took bands. In bands it adds one thread at a
// time: the banded frames' time says how much too slow they are, but not how much a
// thread more wins back (less and less, above), and the next thread comes as soon as
// the median of the frames on this count says so (five frames).
//
// Why a frame on one thread fewer, and not the banded frames' own time, decides the way
// back: a banded frame's wall time says little about what fewer threads would take.
// Times the threads it overstates the one-thread cost by the waking and the uneven bands
// (the 1080p frame above: 3.35 ms on two threads, 6.7 ms counted, for 2.86 ms of work),
// and it shrinks with more threads (on 16, the nine bands of a 1080p frame would have to
// take under 0.33 ms), so threads taken once, in a slow spell, would never be given
// back. A frame drawn on one thread fewer measures exactly what the thresholds are set
// in. It is drawn only while the latest frames' median is under the threshold that
// thread fewer would have to meet, since fewer threads are not faster than more: so a
// frame that would miss the interval is not drawn to find that out (a 4K frame in bands
// here never draws one on one thread, which took 18 ms). One in 120 costs at most one
// frame's difference every two seconds; a slow sample only keeps the count, and a fast
// one cannot be an accident, so one sample decides.
#include "app/banding_by_cost.h"

#include <algorithm>

namespace {

FrameBanding bands_on_threads(WorkerPool& pool, InstructionSet set, unsigned threads) {
  return {&pool, BAND_ROWS, 0, set, threads};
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

FrameBanding choose_banding(const BandingByCost& choice, WorkerPool& pool, InstructionSet set) {
  const unsigned threads = samples_fewer_threads(choice) ? choice.threads - 1 : choice.threads;
  return bands_on_threads(pool, set, threads);
}

void record_drawing_time(BandingByCost& choice, const FrameBanding& banding,
                         const FrameBuffer& frame, std::int64_t drawing_ns) {
  if (samples_fewer_threads(choice)) {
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
  const unsigned most = most_threads(frame, banding);
  if (choice.threads >= most) return;
  const std::int64_t wanted = banded ? choice.threads + 1 : threads_for(median_ns);
  decide(choice, static_cast<unsigned>(std::clamp<std::int64_t>(wanted, 2, most)));
}
