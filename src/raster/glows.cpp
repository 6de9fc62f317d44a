// Light glows: elliptical, flat white, brightest along their vertical middle line.
#include "raster/glows.h"

#include <cmath>

#include "raster/glow_rows.h"
#include "raster/pixel_box.h"

namespace {

constexpr int GLOW_COUNT = 6;

// The vector loops count columns in 32-bit lanes.
constexpr std::uint64_t MAX_VECTOR_COLUMNS = std::uint64_t{1} << 30;

using GlowRowLoop = void (*)(const GlowRow&);

// The scalar loop also serves frames too wide for the 32-bit lanes and builds without the x86
// loops. In such a build the discarded branches do not use the vector functions, so nothing has to
// define them.
GlowRowLoop glow_row_loop(std::uint64_t frame_width, InstructionSet set) {
  if (frame_width >= MAX_VECTOR_COLUMNS) return glow_row_scalar;
  switch (set) {
    case InstructionSet::Avx512:
      if constexpr (X86_VECTOR_LOOPS) return glow_row_avx512;
      break;
    case InstructionSet::Avx2:
      if constexpr (X86_VECTOR_LOOPS) return glow_row_avx2;
      break;
    case InstructionSet::Scalar:
      break;
  }
  return glow_row_scalar;
}

}  // namespace

void draw_glows(FrameBuffer frame, const Scene& scene, float t, InstructionSet set, RowBand rows) {
  const float s = scene.scale;
  const float wf = static_cast<float>(scene.width);
  const float hf = static_cast<float>(scene.height);
  // A glow re-enters at the left once it has left wholly at the right.
  const float wrap_period = 360.0f * s + wf;
  const float drift = 18.0f * t;
  const float rx = 60.0f * s;
  const float ry = 22.0f * s;
  std::uint32_t* pixels = frame.pixels.data();
  const GlowRowLoop loop = glow_row_loop(frame.width, set);
  for (int j = 0; j < GLOW_COUNT; ++j) {
    const auto jf = static_cast<float>(j);
    // At scale 1 and width 1920 the period is 2280. q = 0 puts cx at -120, so the glow ends at
    // -60, left of the frame; q just under 2280 puts its left edge near 2100, right of it. The
    // jump back thus happens out of sight.
    float q = std::fmod((jf * 240.0f + drift) * s, wrap_period);
    // fmod keeps the sign of its first operand, so a negative t needs one period added.
    if (q < 0.0f) q += std::fabs(wrap_period);
    const float cx = (q - 180.0f * s) + 60.0f * s;
    const float cy = (jf * 0.16f + 0.1f) * hf;
    // The vector row loops check no bounds of their own: clamping to the frame and the band here
    // keeps their writes inside both.
    const PixelBox box = within_rows(frame_box(frame, std::floor(cx - rx), std::ceil(cx + rx),
                                               std::floor(cy - ry), std::ceil(cy + ry)),
                                     rows);
    if (box.empty()) continue;
    for (std::int64_t y = box.y0; y < box.y1; ++y) {
      const float dyn = (pixel_centre(y) - cy) / ry;
      loop(GlowRow{pixels + static_cast<std::uint64_t>(y) * frame.width, box.x0, box.x1, cx, rx,
                   dyn * dyn});
    }
  }
}
