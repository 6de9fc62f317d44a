// Sprite drawing: maps each frame pixel of a pass's box back into the bitmap.
#include "raster/sprite_drawing.h"

#include <cmath>

#include "raster/blend.h"
#include "raster/pixel_box.h"

namespace {

constexpr float SHADOW_STRENGTH = 0.55f;

// Below this much filtered alpha a pixel is left alone, so the faint fringe of the
// bilinear taps does not touch the frame.
constexpr float MIN_SPRITE_ALPHA = 0.5f;

void shade_pixel(std::uint32_t& pixel, const SpriteImage& image, float u, float v, float wf,
                 float hf) {
  const float ru = std::round(u);
  const float rv = std::round(v);
  if (!(ru >= 0.0f && ru < wf && rv >= 0.0f && rv < hf)) return;
  const std::uint8_t m = image.shadow_mask[static_cast<std::uint64_t>(rv) * image.width +
                                           static_cast<std::uint64_t>(ru)];
  blend_toward(pixel, image.glow_colour, (static_cast<float>(m) / 255.0f) * SHADOW_STRENGTH);
}

struct TapSums {
  float red = 0.0f;
  float green = 0.0f;
  float blue = 0.0f;
  float alpha = 0.0f;
};

void add_tap(TapSums& sums, const SpriteImage& image, std::int64_t column, std::int64_t row,
             float weight) {
  if (!(weight > 0.0f)) return;
  if (row < 0 || column < 0) return;
  if (static_cast<std::uint64_t>(row) >= image.height) return;
  if (static_cast<std::uint64_t>(column) >= image.width) return;
  const std::uint8_t* texel =
      image.pixels.data() +
      (static_cast<std::uint64_t>(row) * image.width + static_cast<std::uint64_t>(column)) * 4;
  sums.red += static_cast<float>(texel[0]) * weight;
  sums.green += static_cast<float>(texel[1]) * weight;
  sums.blue += static_cast<float>(texel[2]) * weight;
  sums.alpha += static_cast<float>(texel[3]) * weight;
}

void composite_pixel(std::uint32_t& pixel, const SpriteImage& image, float u, float v) {
  const float fu = std::floor(u);
  const float fv = std::floor(v);
  const float fx = u - fu;
  const float fy = v - fv;
  const std::int64_t column = saturating_int64(fu);
  const std::int64_t row = saturating_int64(fv);
  const float left_weight = 1.0f - fx;
  const float top_weight = 1.0f - fy;
  TapSums sums;
  add_tap(sums, image, column, row, left_weight * top_weight);
  add_tap(sums, image, column + 1, row, fx * top_weight);
  add_tap(sums, image, column, row + 1, left_weight * fy);
  add_tap(sums, image, column + 1, row + 1, fx * fy);
  if (sums.alpha <= MIN_SPRITE_ALPHA) return;
  const float f = 1.0f - sums.alpha / 255.0f;
  pixel = pack_pixel(sums.red + red_channel(pixel) * f, sums.green + green_channel(pixel) * f,
                     sums.blue + blue_channel(pixel) * f);
}

}  // namespace

void draw_sprite(FrameBuffer frame, const SpriteImage& image, const Drifter& drifter, float scale) {
  const float k = (drifter.size * drifter.pulse) / image.content_width;
  // The shadow's displacement is in screen pixels and does not turn with the picture.
  draw_sprite_pass(frame, image, 8.0f * scale + drifter.x, scale * 12.0f + drifter.y, k,
                   drifter.angle, SpritePass::Shadow);
  draw_sprite_pass(frame, image, drifter.x, drifter.y, k, drifter.angle, SpritePass::Sprite);
}

void draw_sprite_pass(FrameBuffer frame, const SpriteImage& image, float cx, float cy, float k,
                      float angle, SpritePass pass) {
  if (k <= 0.0f) return;
  const float wf = static_cast<float>(image.width);
  const float hf = static_cast<float>(image.height);
  // Half the bitmap's diagonal on screen plus 2 pixels holds the picture at any angle.
  const float reach = (std::sqrt(hf * hf + wf * wf) * 0.5f) * k + 2.0f;
  const PixelBox box = frame_box(frame, std::floor(cx - reach), std::ceil(cx + reach),
                                 std::floor(cy - reach), std::ceil(cy + reach));
  if (box.empty()) return;
  const float sn = std::sin(angle);
  const float cs = std::cos(angle);
  const float inv = 1.0f / k;
  const float half_width = wf * 0.5f;
  const float half_height = hf * 0.5f;
  std::uint32_t* pixels = frame.pixels.data();
  for (std::int64_t y = box.y0; y < box.y1; ++y) {
    const float dy = pixel_centre(y) - cy;
    const float dy_sn = sn * dy;
    const float dy_cs = dy * cs;
    std::uint32_t* row = pixels + static_cast<std::uint64_t>(y) * frame.width;
    for (std::int64_t x = box.x0; x < box.x1; ++x) {
      const float dx = pixel_centre(x) - cx;
      const float u = (cs * dx + dy_sn) * inv + half_width;
      if (u > wf || u < -1.0f) continue;
      const float v = (dy_cs - dx * sn) * inv + half_height;
      if (v < -1.0f || v > hf) continue;
      if (pass == SpritePass::Shadow) {
        shade_pixel(row[x], image, u, v, wf, hf);
      } else {
        composite_pixel(row[x], image, u, v);
      }
    }
  }
}
