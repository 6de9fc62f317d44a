// The background: a wandering radial pastel gradient with a corner vignette, computed
// at quarter resolution into the scene's sky layer and enlarged into every frame.
#pragma once

#include "base/colour.h"
#include "base/worker_pool.h"
#include "raster/frame_buffer.h"
#include "scene/scene.h"

// The layer is recomputed only once 0.2 s have passed since its last refresh.
inline constexpr float SKY_REFRESH_INTERVAL_S = 0.2f;

// Recomputes every cell and stamps the layer with t when t - sky_refreshed_at >= 0.2;
// otherwise (a NaN difference included) changes nothing. With a pool, its threads share
// the layer's rows; every cell comes out the same.
void refresh_sky(Scene& scene, float t, WorkerPool* pool = nullptr);

// Writes every frame pixel of the band's rows from its cell by nearest-neighbour
// enlargement; the last 1 to 3 columns or rows of a size that is not a multiple of 4
// repeat the last cell.
void upscale_sky(const Scene& scene, FrameBuffer frame, RowBand rows = ALL_ROWS);

// The gradient colour at position s: pink at 0, light blue at 1.
Colour sky_colour(float s);
