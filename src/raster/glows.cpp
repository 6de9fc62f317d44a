// Light glows: elliptical, flat white, brightest along their vertical middle line.
#include "raster/glows.h"

#include <cmath>

#include "raster/blend.h"
#include "raster/pixel_box.h"

namespace {

constexpr int GLOW_COUNT = 6;
constexpr Colour WHITE{255.0f, 255.0f, 255.0f};

}  // namespace

void draw_glows(FrameBuffer frame, const Scene& scene, float t) {
  const float s = scene.scale;
  const float wf = static_cast<float>(scene.width);
  const float hf = static_cast<float>(scene.height);
  // A glow re-enters at the left once it has left wholly at the right.
  const float wrap_period = 360.0f * s + wf;
  const float drift = 18.0f * t;
  const float rx = 60.0f * s;
  const float ry = 22.0f * s;
  std::uint32_t* pixels = frame.pixels.data();
  for (int j = 0; j < GLOW_COUNT; ++j) {
    const auto jf = static_cast<float>(j);
    float q = std::fmod((jf * 240.0f + drift) * s, wrap_period);
    if (q < 0.0f) q += std::fabs(wrap_period);
    const float cx = (q - 180.0f * s) + 60.0f * s;
    const float cy = (jf * 0.16f + 0.1f) * hf;
    const PixelBox box = frame_box(frame, std::floor(cx - rx), std::ceil(cx + rx),
                                   std::floor(cy - ry), std::ceil(cy + ry));
    if (box.empty()) continue;
    for (std::int64_t y = box.y0; y < box.y1; ++y) {
      const float dyn = (pixel_centre(y) - cy) / ry;
      const float dyn2 = dyn * dyn;
      std::uint32_t* row = pixels + static_cast<std::uint64_t>(y) * frame.width;
      for (std::int64_t x = box.x0; x < box.x1; ++x) {
        const float dxn = (pixel_centre(x) - cx) / rx;
        const float d2 = dxn * dxn + dyn2;
        if (d2 >= 1.0f) continue;
        const float coverage = ((1.0f - std::fabs(dxn)) * 0.084f) * (1.0f - d2);
        blend_toward(row[x], WHITE, coverage);
      }
    }
  }
}
