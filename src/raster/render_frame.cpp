// The draw order of one frame: each step draws over the result of the ones before, band
// by band when the frame is shared among threads.
#include "raster/render_frame.h"

#include <algorithm>
#include <cstddef>

#include "raster/glows.h"
#include "raster/sky.h"
#include "raster/sparkles.h"
#include "raster/sprite_drawing.h"
#include "raster/stars.h"

namespace {

// What every band of one frame reads.
struct FrameLayers {
  FrameBuffer frame;
  const Scene* scene = nullptr;
  const ScenePictures* pictures = nullptr;
  const SkyLayer* sky = nullptr;
  float t = 0.0f;
  InstructionSet instruction_set = InstructionSet::Scalar;
  std::uint64_t band_rows = 0;
};

// Every layer after the sky refresh, cut to the band's rows.
void draw_layers(const FrameLayers& layers, RowBand rows) {
  const FrameBuffer frame = layers.frame;
  const Scene& scene = *layers.scene;
  const ScenePictures& pictures = *layers.pictures;
  const InstructionSet set = layers.instruction_set;
  // Writes every pixel, so it is also the frame's clear.
  upscale_sky(*layers.sky, frame, rows);
  draw_glows(frame, scene, layers.t, set, rows);
  draw_stars(frame, scene, layers.t, rows);
  for (const Drifter& drifter : scene.drifters) {
    draw_sprite(frame, pictures.images[static_cast<std::size_t>(drifter.kind)], drifter,
                scene.scale, set, rows);
  }
  if (scene.visitor) {
    draw_sprite(frame, pictures.visitor_image, *scene.visitor, scene.scale, set, rows);
  }
  // Sparkles show on top of the drifters and the visitor.
  draw_sparkles(frame, scene, layers.t, rows);
}

void draw_band(void* context, std::uint64_t band) {
  const auto& layers = *static_cast<const FrameLayers*>(context);
  const auto first = static_cast<std::int64_t>(band * layers.band_rows);
  draw_layers(layers, {first, first + static_cast<std::int64_t>(layers.band_rows)});
}

bool shares_frame(const FrameBuffer& frame, const FrameBanding& banding) {
  return banding.pool != nullptr && banding.pool->thread_count() > 1 && banding.max_threads > 1 &&
         banding.band_rows > 0 && frame.height > banding.band_rows &&
         frame.width * frame.height >= banding.min_banded_pixels;
}

}  // namespace

std::uint64_t sharing_threads(const FrameBuffer& frame, const FrameBanding& banding) {
  if (!shares_frame(frame, banding)) return 1;
  const std::uint64_t bands = (frame.height + banding.band_rows - 1) / banding.band_rows;
  return std::min<std::uint64_t>({banding.pool->thread_count(), banding.max_threads, bands});
}

FrameBanding banding_by_size(WorkerPool& pool, InstructionSet set) {
  const bool scalar = set == InstructionSet::Scalar;
  return {.pool = &pool,
          .band_rows = BAND_ROWS,
          .min_banded_pixels = scalar ? MIN_BANDED_PIXELS_SCALAR : MIN_BANDED_PIXELS,
          .instruction_set = set};
}

void render_frame(FrameBuffer frame, const Scene& scene, const ScenePictures& pictures,
                  SkyLayer& sky, float t, const FrameBanding& banding) {
  FrameLayers layers{.frame = frame,
                     .scene = &scene,
                     .pictures = &pictures,
                     .sky = &sky,
                     .t = t,
                     .instruction_set = banding.instruction_set,
                     .band_rows = banding.band_rows};
  if (!shares_frame(frame, banding)) {
    refresh_sky(sky, scene, t, banding.instruction_set);
    for (std::uint64_t first = 0; first < frame.height; first += ONE_THREAD_BAND_ROWS) {
      draw_layers(layers, {static_cast<std::int64_t>(first),
                           static_cast<std::int64_t>(first + ONE_THREAD_BAND_ROWS)});
    }
    return;
  }
  // The refresh is done, on every thread, before any band reads the layer.
  refresh_sky(sky, scene, t, banding.instruction_set, banding.pool, banding.max_threads);
  const std::uint64_t bands = (frame.height + banding.band_rows - 1) / banding.band_rows;
  banding.pool->run(bands, draw_band, &layers, banding.max_threads);
}
