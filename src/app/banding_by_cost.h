// Whether the running program draws its frames in bands on the pool's threads, decided
// from what its own frames cost to draw rather than from their size: the same 1080p
// frame takes 2 ms on one machine and 11 ms on another. Bands save drawing time but
// cost CPU for waking the other threads every frame, so they are used once one thread's
// drawing takes a sizeable share of the 16.7 ms between frames, and left again only
// well below that, so that the choice does not flip from frame to frame.
#pragma once

#include <array>
#include <cstdint>

#include "base/instruction_set.h"
#include "base/worker_pool.h"
#include "raster/frame_buffer.h"
#include "raster/render_frame.h"

// Bands from this one-thread cost up, one thread again below the lower one (see the
// measurements in banding_by_cost.cpp).
inline constexpr std::int64_t BANDS_FROM_NS = 9'000'000;
inline constexpr std::int64_t ONE_THREAD_BELOW_NS = 6'000'000;

// How many recent frames the choice of bands looks at: their median decides, so a few
// slow frames (a page fault, a busy neighbour) decide nothing.
inline constexpr std::size_t COSTS_KEPT = 9;

// While in bands, one frame in this many (two seconds at 60 frames a second) is drawn on
// one thread to learn what a frame costs one thread now (see banding_by_cost.cpp).
inline constexpr std::uint32_t ONE_THREAD_SAMPLE_EVERY_FRAMES = 120;

struct BandingByCost {
  bool banded = false;
  // While on one thread: what the latest frames cost, in ns, in a ring (0: not yet
  // drawn). Emptied whenever the choice changes, since the costs before it decided it.
  std::array<std::int64_t, COSTS_KEPT> one_thread_costs_ns{};
  std::size_t next_cost = 0;
  // While in bands: the frames drawn in bands since the last one drawn on one thread.
  std::uint32_t banded_frames = 0;
};

// Bands on all of the pool's threads, whatever the frame's size.
FrameBanding bands_on_every_thread(WorkerPool& pool, InstructionSet set);
// The banding for the next frame, drawn with the given instruction set.
FrameBanding choose_banding(const BandingByCost& choice, WorkerPool& pool, InstructionSet set);
// Takes in what drawing the frame just drawn with `banding` cost, and decides again.
void record_drawing_time(BandingByCost& choice, const FrameBanding& banding,
                         const FrameBuffer& frame, std::int64_t drawing_ns);
