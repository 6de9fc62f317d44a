// The background: a wandering radial pastel gradient with a corner vignette, computed
// at quarter resolution into the sky layer and enlarged into every frame.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "base/colour.h"
#include "base/instruction_set.h"
#include "base/worker_pool.h"
#include "raster/frame_buffer.h"
#include "raster/sky_rows.h"
#include "scene/scene.h"

// The layer is recomputed only once 0.2 s have passed since its last refresh.
inline constexpr float SKY_REFRESH_INTERVAL_S = 0.2f;

// The stamp of a layer not yet refreshed: the lowest finite single, so that the first
// frame refreshes.
inline constexpr float SKY_NEVER_REFRESHED = std::numeric_limits<float>::lowest();

// The sky as drawing keeps it from frame to frame: the one thing besides the frame's
// pixels that drawing a frame changes.
struct SkyLayer {
  std::vector<std::uint32_t> cells;  // width * height, row-major, 0x00RRGGBB
  std::uint64_t width = 1;           // cells
  std::uint64_t height = 1;
  float refreshed_at = SKY_NEVER_REFRESHED;
};

// The layer of a frame of frame_width x frame_height pixels: one cell per whole block,
// at least one each way, every cell 0 and never refreshed.
SkyLayer make_sky_layer(std::uint64_t frame_width, std::uint64_t frame_height);

// Whether a frame at t refreshes a layer last refreshed at refreshed_at: when
// t - refreshed_at >= 0.2, and never for a NaN difference.
inline bool sky_refresh_due(float refreshed_at, float t) {
  return t - refreshed_at >= SKY_REFRESH_INTERVAL_S;
}

// Recomputes every cell for the scene's size and stamps the layer with t when
// sky_refresh_due; otherwise changes nothing. With a pool, up to max_threads of its
// threads share the layer's rows; every cell comes out the same on every pool and
// instruction set.
void refresh_sky(SkyLayer& sky, const Scene& scene, float t, InstructionSet set,
                 WorkerPool* pool = nullptr, unsigned max_threads = ALL_POOL_THREADS);

// Writes every frame pixel of the band's rows from its cell by nearest-neighbour
// enlargement; the last 1 to 3 columns or rows of a size that is not a multiple of 4
// repeat the last cell.
void upscale_sky(const SkyLayer& sky, FrameBuffer frame, RowBand rows = ALL_ROWS);

// The gradient colour at position s: pink at 0, light blue at 1.
Colour sky_colour(float s);
