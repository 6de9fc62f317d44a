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
inline constexpr std::int64_t BANDS_FROM_NS = 5'000'000;
inline constexpr std::int64_t ONE_THREAD_BELOW_NS = 3'000'000;

// How many recent frames the choice looks at: their median decides, so a few slow
// frames (a page fault, a busy neighbour) decide nothing.
inline constexpr std::size_t COSTS_KEPT = 9;

struct BandingByCost {
  bool banded = false;
  // What the latest frames cost one thread, in ns, in a ring (0: not yet drawn); a frame
  // drawn in bands counts as its time on each thread that shared it, which can only
  // overstate its cost on one.
  std::array<std::int64_t, COSTS_KEPT> one_thread_costs_ns{};
  std::size_t next_cost = 0;
};

// The banding for the next frame of this size, drawn with the given instruction set.
FrameBanding choose_banding(const BandingByCost& choice, WorkerPool& pool, InstructionSet set);
// Takes in what drawing the frame just drawn with `banding` cost, and decides again.
void record_drawing_time(BandingByCost& choice, const FrameBanding& banding,
                         const FrameBuffer& frame, std::int64_t drawing_ns);
