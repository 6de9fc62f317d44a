// Sparkles: anti-aliased discs whose edge coverage falls over one pixel.
#include "raster/sparkles.h"

#include <algorithm>
#include <cmath>

#include "base/blend.h"
#include "base/sine_cosine.h"
#include "raster/pixel_box.h"

namespace {

// A sparkle is never thinner than this, so it never vanishes into a fraction of a pixel.
constexpr float MIN_RADIUS_PX = 0.5f;

}  // namespace

void draw_sparkles(FrameBuffer frame, const Scene& scene, float t, RowBand rows) {
  std::uint32_t* pixels = frame.pixels.data();
  for (const Sparkle& sparkle : scene.sparkles) {
    // The drawn radius is at most the sparkle's own (or MIN_RADIUS_PX), and its box
    // reaches 1 pixel beyond it.
    if (!may_reach(sparkle.y, sparkle.radius, rows)) continue;
    const float w = sparkle.twinkle_rate * t;
    const float alpha = std::max(sine(w + sparkle.phase) * 0.5f + 0.4f, 0.0f);
    if (alpha <= 0.0f) continue;
    const float r =
        std::max((sine(w * 1.7f + sparkle.phase) * 0.3f + 0.7f) * sparkle.radius, MIN_RADIUS_PX);
    // The lower ends truncate toward zero rather than floor.
    const PixelBox box = within_rows(
        frame_box(frame, std::trunc((sparkle.x - r) - 1.0f), std::ceil((sparkle.x + r) + 1.0f),
                  std::trunc((sparkle.y - r) - 1.0f), std::ceil((sparkle.y + r) + 1.0f)),
        rows);
    if (box.empty()) continue;
    for (std::int64_t y = box.y0; y < box.y1; ++y) {
      const float dy = pixel_centre(y) - sparkle.y;
      const float dy2 = dy * dy;
      std::uint32_t* row = pixels + static_cast<std::uint64_t>(y) * frame.width;
      for (std::int64_t x = box.x0; x < box.x1; ++x) {
        const float dx = pixel_centre(x) - sparkle.x;
        const float d = std::sqrt(dx * dx + dy2);
        const float c = std::min(std::max((r - d) + 0.5f, 0.0f), 1.0f);
        if (c <= 0.0f) continue;
        blend_toward(row[x], WHITE, c * alpha);
      }
    }
  }
}
