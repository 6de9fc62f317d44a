// The draw order of one frame: each step draws over the result of the ones before, band
// by band when the frame is shared among threads.
#include "raster/render_frame.h"

#include <algorithm>

#include "base/instruction_set.h"
#include "raster/glows.h"
#include "raster/sky.h"
#include "raster/sparkles.h"
#include "raster/sprite_drawing.h"
#include "raster/stars.h"

namespace {

// Every layer after the sky refresh, cut to the band's rows.
void draw_layers(FrameBuffer frame, const Scene& scene, float t, RowBand rows) {
  // Writes every pixel, so it is also the frame's clear.
  upscale_sky(scene, frame, rows);
  draw_glows(frame, scene, t, rows);
  draw_stars(frame, scene, t, rows);
  for (const Drifter& drifter : scene.drifters) {
    draw_sprite(frame, scene.images[drifter.kind], drifter, scene.scale, rows);
  }
  if (scene.visitor) draw_sprite(frame, scene.visitor_image, *scene.visitor, scene.scale, rows);
  // Sparkles show on top of the drifters and the visitor.
  draw_sparkles(frame, scene, t, rows);
}

struct BandedFrame {
  FrameBuffer frame;
  const Scene* scene = nullptr;
  float t = 0.0f;
  std::uint64_t band_rows = 0;
};

void draw_band(void* context, std::uint64_t band) {
  const auto& banded = *static_cast<const BandedFrame*>(context);
  const auto first = static_cast<std::int64_t>(band * banded.band_rows);
  draw_layers(banded.frame, *banded.scene, banded.t,
              {first, first + static_cast<std::int64_t>(banded.band_rows)});
}

bool shares_frame(const FrameBuffer& frame, const FrameBanding& banding) {
  return banding.pool != nullptr && banding.pool->thread_count() > 1 && banding.band_rows > 0 &&
         frame.height > banding.band_rows &&
         frame.width * frame.height >= banding.min_banded_pixels;
}

}  // namespace

std::uint64_t sharing_threads(const FrameBuffer& frame, const FrameBanding& banding) {
  if (!shares_frame(frame, banding)) return 1;
  const std::uint64_t bands = (frame.height + banding.band_rows - 1) / banding.band_rows;
  return std::min<std::uint64_t>(banding.pool->thread_count(), bands);
}

FrameBanding program_banding(WorkerPool& pool) {
  const bool scalar = active_instruction_set() == InstructionSet::Scalar;
  return {&pool, BAND_ROWS, scalar ? MIN_BANDED_PIXELS_SCALAR : MIN_BANDED_PIXELS};
}

void render_frame(FrameBuffer frame, Scene& scene, float t, const FrameBanding& banding) {
  if (!shares_frame(frame, banding)) {
    refresh_sky(scene, t);
    draw_layers(frame, scene, t, ALL_ROWS);
    return;
  }
  // The refresh is done, on every thread, before any band reads the layer.
  refresh_sky(scene, t, banding.pool);
  BandedFrame banded{frame, &scene, t, banding.band_rows};
  const std::uint64_t bands = (frame.height + banding.band_rows - 1) / banding.band_rows;
  banding.pool->run(bands, draw_band, &banded);
}
