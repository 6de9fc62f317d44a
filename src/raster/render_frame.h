// Draws one complete frame from the scene at frame-clock time t, in a fixed order:
// sky refresh and upscale, glows, stars, drifters, visitor, sparkles.
#pragma once

#include <cstdint>

#include "base/instruction_set.h"
#include "base/worker_pool.h"
#include "raster/frame_buffer.h"
#include "raster/sky.h"
#include "scene/scene.h"
#include "sprites/scene_pictures.h"

// How the drawing of a frame is shared among threads, and the instruction set every
// thread's loops run. The pool's threads first refresh the sky layer together (when it
// is due), then take bands of band_rows frame rows one at a time, each drawing every
// layer in order into its band's rows; at most max_threads of them take part, and the
// others stay asleep. A frame of fewer than min_banded_pixels pixels, no pool or a limit
// of one thread is drawn by the calling thread alone, in bands of ONE_THREAD_BAND_ROWS.
struct FrameBanding {
  WorkerPool* pool = nullptr;
  std::uint64_t band_rows = 0;
  std::uint64_t min_banded_pixels = 0;
  InstructionSet instruction_set = fastest_instruction_set();
  unsigned max_threads = ALL_POOL_THREADS;
};

// Rows per band: a few bands per thread, so that the threads come out even on the uneven
// layers of a frame, yet tall ones, since every band starts its sprite rows without what
// the loops ask for ahead and its edges share cache lines with the neighbouring bands
// (docs/performance.md#band-heights).
inline constexpr std::uint64_t BAND_ROWS = 128;

// Rows per band when one thread draws the whole frame: every layer is drawn into a band
// before the next band is begun, so that the band's rows stay in the core's own cache
// from the sky's enlargement through the sprite passes (docs/performance.md#band-heights).
inline constexpr std::uint64_t ONE_THREAD_BAND_ROWS = 64;

// The smallest frame that banding_by_size shares among threads, on the vector paths and
// on the scalar path: where one thread needs about 5 ms, from which waking the others
// pays for itself (docs/performance.md#bands-by-size).
inline constexpr std::uint64_t MIN_BANDED_PIXELS = 2560 * 1440;
inline constexpr std::uint64_t MIN_BANDED_PIXELS_SCALAR = 640 * 360;

// The choice by size that the still tool and the benchmarks draw with: bands on all of
// the pool's threads from the size where they pay on the instruction set given, one
// thread below it. The running program chooses by its measured drawing time instead
// (app/banding_by_cost.h).
FrameBanding banding_by_size(WorkerPool& pool, InstructionSet set);

// How many threads render_frame shares this frame among: 1 when it draws it whole.
std::uint64_t sharing_threads(const FrameBuffer& frame, const FrameBanding& banding);

// Draws the scene with its pictures over the whole frame, a frame of the scene's size.
// Changes only the frame's pixels and the sky layer (made for that size). Every pixel
// receives the same value whatever the banding and the instruction set.
void render_frame(FrameBuffer frame, const Scene& scene, const ScenePictures& pictures,
                  SkyLayer& sky, float t, const FrameBanding& banding = {});
