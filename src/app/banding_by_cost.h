// How many of the pool's threads the running program draws its frames on, decided from
// what its own frames cost to draw rather than from their size, since the same frame
// costs several times more on one machine than on another. Bands save drawing time but
// cost CPU for waking the other threads every frame, so they are used once one thread's
// drawing takes a sizeable share of the 16.7 ms between frames, on the fewest threads
// that bring the frame back under that share, and every count is left only well past
// the point that chose it, so that the choice does not flip from frame to frame. Why
// these thresholds: docs/performance.md#bands-by-measured-cost.
#pragma once

#include <array>
#include <cstdint>

#include "base/instruction_set.h"
#include "base/worker_pool.h"
#include "raster/frame_buffer.h"
#include "raster/render_frame.h"

// Bands from this one-thread cost up, one thread again below the lower one.
inline constexpr std::int64_t BANDS_FROM_NS = 9'000'000;
inline constexpr std::int64_t ONE_THREAD_BELOW_NS = 6'000'000;
// Bands take as many threads as bring each one's share of the one-thread cost to this.
inline constexpr std::int64_t THREAD_SHARE_NS = 8'000'000;
// A frame in bands takes one thread more from this cost up, and one thread fewer once a
// frame drawn on one thread fewer (two or more) cost less than BANDS_FROM_NS.
inline constexpr std::int64_t MORE_THREADS_FROM_NS = 12'000'000;

// How many recent frames the choice looks at: their median decides, so a few slow
// frames (a page fault, a busy neighbour) decide nothing.
inline constexpr std::size_t COSTS_KEPT = 9;

// While in bands, one frame in this many (two seconds at 60 frames a second) is drawn on
// one thread fewer to learn whether that many would do.
inline constexpr std::uint32_t FEWER_THREADS_SAMPLE_EVERY_FRAMES = 120;

struct BandingByCost {
  // The threads that share a frame, the caller's included: 1, no bands.
  unsigned threads = 1;
  // What the latest frames drawn on that many threads cost, in ns, in a ring (0: not yet
  // drawn). Emptied whenever the count changes, since the costs before it decided it.
  std::array<std::int64_t, COSTS_KEPT> costs_ns{};
  std::size_t next_cost = 0;
  // While in bands: the frames drawn since the count changed or the last one drawn on
  // one thread fewer.
  std::uint32_t frames_since_sample = 0;
};

// What the next frame is drawn with, and whether it is the frame drawn on one thread
// fewer than the choice's count, whose cost decides whether that many would do.
struct ChosenBanding {
  FrameBanding banding;
  bool fewer_threads_sample = false;
};

// Bands on all of the pool's threads, whatever the frame's size.
FrameBanding bands_on_every_thread(WorkerPool& pool, InstructionSet set);
// The banding for the next frame, drawn with the given instruction set.
ChosenBanding choose_banding(const BandingByCost& choice, WorkerPool& pool, InstructionSet set);
// Takes in what drawing the frame just drawn as `chosen` says cost, and decides again;
// `chosen` is what choose_banding gave for this choice, unchanged since.
void record_drawing_time(BandingByCost& choice, const ChosenBanding& chosen,
                         const FrameBuffer& frame, std::int64_t drawing_ns);
