// The scalar sprite row loops: the rule itself, pixel by pixel, and the path for
// processors without AVX2.
#include "raster/sprite_rows.h"

#include <array>
#include <cmath>

#include "base/blend.h"
#include "base/rounding.h"

namespace {

void shade_pixel(std::uint32_t& pixel, const SpriteBitmap& bitmap, float u, float v, float wf,
                 float hf) {
  const float ru = round_half_away_from_zero(u);
  const float rv = round_half_away_from_zero(v);
  if (!(ru >= 0.0f && ru < wf && rv >= 0.0f && rv < hf)) return;
  const std::uint8_t m = bitmap.shadow_mask[static_cast<std::uint64_t>(rv) * bitmap.width +
                                            static_cast<std::uint64_t>(ru)];
  blend_toward(pixel, bitmap.glow_colour, (static_cast<float>(m) / 255.0f) * SHADOW_STRENGTH);
}

// One of the four bilinear taps: the texel it reads, or none when its weight is 0 or it
// falls outside the bitmap (which counts as fully transparent).
struct Tap {
  const std::uint8_t* texel = nullptr;
  float weight = 0.0f;
};

Tap make_tap(const SpriteBitmap& bitmap, std::int64_t column, std::int64_t row, float weight) {
  if (!(weight > 0.0f)) return {};
  if (row < 0 || column < 0) return {};
  if (static_cast<std::uint64_t>(row) >= bitmap.height) return {};
  if (static_cast<std::uint64_t>(column) >= bitmap.width) return {};
  const std::uint64_t index =
      static_cast<std::uint64_t>(row) * bitmap.width + static_cast<std::uint64_t>(column);
  return {bitmap.pixels + index * 4, weight};
}

// Sum of one byte of every used tap times its weight, in tap order.
float tap_sum(const std::array<Tap, 4>& taps, std::size_t channel) {
  float sum = 0.0f;
  for (const Tap& tap : taps) {
    if (tap.texel != nullptr) sum += static_cast<float>(tap.texel[channel]) * tap.weight;
  }
  return sum;
}

// Inside the bitmap all four taps can be read, and a tap of weight 0 adds exactly +0 to
// a sum of nonnegative terms, so reading it unconditionally changes nothing. That spares
// the bulk of the picture the per-tap tests.
std::array<Tap, 4> inner_taps(const SpriteBitmap& bitmap, std::uint64_t column, std::uint64_t row,
                              float fx, float fy) {
  const std::uint8_t* top = bitmap.pixels + (row * bitmap.width + column) * 4;
  const std::uint8_t* bottom = top + bitmap.width * 4;
  const float left_weight = 1.0f - fx;
  const float top_weight = 1.0f - fy;
  return {Tap{top, left_weight * top_weight}, Tap{top + 4, fx * top_weight},
          Tap{bottom, left_weight * fy}, Tap{bottom + 4, fx * fy}};
}

std::array<Tap, 4> edge_taps(const SpriteBitmap& bitmap, std::int64_t column, std::int64_t row,
                             float fx, float fy) {
  const float left_weight = 1.0f - fx;
  const float top_weight = 1.0f - fy;
  return {make_tap(bitmap, column, row, left_weight * top_weight),
          make_tap(bitmap, column + 1, row, fx * top_weight),
          make_tap(bitmap, column, row + 1, left_weight * fy),
          make_tap(bitmap, column + 1, row + 1, fx * fy)};
}

void composite_pixel(std::uint32_t& pixel, const SpriteBitmap& bitmap, float u, float v) {
  const float fu = std::floor(u);
  const float fv = std::floor(v);
  const float fx = u - fu;
  const float fy = v - fv;
  const std::int64_t column = saturating_int64(fu);
  const std::int64_t row = saturating_int64(fv);
  const bool inside =
      column >= 0 && row >= 0 && static_cast<std::uint64_t>(column) + 1 < bitmap.width &&
      static_cast<std::uint64_t>(row) + 1 < bitmap.height && fx >= 0.0f && fy >= 0.0f;
  const std::array<Tap, 4> taps = inside ? inner_taps(bitmap, static_cast<std::uint64_t>(column),
                                                      static_cast<std::uint64_t>(row), fx, fy)
                                         : edge_taps(bitmap, column, row, fx, fy);
  // Alpha first: most samples around a picture are transparent and end here.
  const float sum_alpha = tap_sum(taps, 3);
  if (sum_alpha <= MIN_SPRITE_ALPHA) return;
  const float f = 1.0f - sum_alpha / 255.0f;
  pixel = pack_pixel(tap_sum(taps, 0) + red_channel(pixel) * f,
                     tap_sum(taps, 1) + green_channel(pixel) * f,
                     tap_sum(taps, 2) + blue_channel(pixel) * f);
}

}  // namespace

namespace {

// Both passes visit the row alike: a pixel whose (u, v) falls outside
// [-1, width] x [-1, height] is skipped, every other one goes to the pass.
template <typename Pass>
void for_each_mapped_pixel(const SpriteRow& row, const SpriteMapping& mapping, Pass pass) {
  for (std::int64_t x = row.first; x < row.last; ++x) {
    const float u = mapped_u(mapping, row.dy_sn, x);
    if (u > mapping.wf || u < -1.0f) continue;
    const float v = mapped_v(mapping, row.dy_cs, x);
    if (v < -1.0f || v > mapping.hf) continue;
    pass(row.pixels[x], u, v);
  }
}

}  // namespace

void shade_row_scalar(const SpriteRow& row, const SpriteMapping& mapping,
                      const SpriteBitmap& bitmap) {
  for_each_mapped_pixel(row, mapping, [&](std::uint32_t& pixel, float u, float v) {
    shade_pixel(pixel, bitmap, u, v, mapping.wf, mapping.hf);
  });
}

void composite_row_scalar(const SpriteRow& row, const SpriteMapping& mapping,
                          const SpriteBitmap& bitmap) {
  for_each_mapped_pixel(row, mapping, [&](std::uint32_t& pixel, float u, float v) {
    composite_pixel(pixel, bitmap, u, v);
  });
}
