// Draws one complete frame from the scene at frame-clock time t, in a fixed order:
// sky refresh and upscale, glows, stars, drifters, visitor, sparkles.
#pragma once

#include <cstdint>

#include "base/worker_pool.h"
#include "raster/frame_buffer.h"
#include "scene/scene.h"

// How the drawing of a frame is shared among threads. The pool's threads first refresh
// the sky layer together (when it is due), then take bands of band_rows frame rows one
// at a time, each drawing every layer in order into its band's rows. A frame of fewer
// than min_banded_pixels pixels, or no pool, is drawn whole by the calling thread.
struct FrameBanding {
  WorkerPool* pool = nullptr;
  std::uint64_t band_rows = 0;
  std::uint64_t min_banded_pixels = 0;
};

// Rows per band: small enough for two threads to come out even on the uneven layers of
// a frame and for a band to stay in the processor's caches while its layers are drawn
// over it one after another, large enough that the work each band repeats (the layers'
// placement) stays small.
inline constexpr std::uint64_t BAND_ROWS = 32;

// Below this many pixels a frame takes less time on one thread than waking the others
// and sharing the frame with them saves (measured with the benchmarks).
inline constexpr std::uint64_t MIN_BANDED_PIXELS = 1920 * 1080;

// What the running program does: bands on the pool's threads where they pay.
inline FrameBanding program_banding(WorkerPool& pool) {
  return {&pool, BAND_ROWS, MIN_BANDED_PIXELS};
}

// Changes only the frame's pixels and the scene's sky layer. Every pixel receives the
// same value whatever the banding.
void render_frame(FrameBuffer frame, Scene& scene, float t, const FrameBanding& banding = {});
