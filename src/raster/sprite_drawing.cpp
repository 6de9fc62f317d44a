// Sprite drawing: maps each frame pixel of a pass's box back into the bitmap.
#include "raster/sprite_drawing.h"

#include <array>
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

// One of the four bilinear taps: the texel it reads, or none when its weight is 0 or it
// falls outside the bitmap (which counts as fully transparent).
struct Tap {
  const std::uint8_t* texel = nullptr;
  float weight = 0.0f;
};

Tap make_tap(const SpriteImage& image, std::int64_t column, std::int64_t row, float weight) {
  if (!(weight > 0.0f)) return {};
  if (row < 0 || column < 0) return {};
  if (static_cast<std::uint64_t>(row) >= image.height) return {};
  if (static_cast<std::uint64_t>(column) >= image.width) return {};
  const std::uint64_t index =
      static_cast<std::uint64_t>(row) * image.width + static_cast<std::uint64_t>(column);
  return {image.pixels.data() + index * 4, weight};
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
std::array<Tap, 4> inner_taps(const SpriteImage& image, std::uint64_t column, std::uint64_t row,
                              float fx, float fy) {
  const std::uint8_t* top = image.pixels.data() + (row * image.width + column) * 4;
  const std::uint8_t* bottom = top + image.width * 4;
  const float left_weight = 1.0f - fx;
  const float top_weight = 1.0f - fy;
  return {Tap{top, left_weight * top_weight}, Tap{top + 4, fx * top_weight},
          Tap{bottom, left_weight * fy}, Tap{bottom + 4, fx * fy}};
}

std::array<Tap, 4> edge_taps(const SpriteImage& image, std::int64_t column, std::int64_t row,
                             float fx, float fy) {
  const float left_weight = 1.0f - fx;
  const float top_weight = 1.0f - fy;
  return {make_tap(image, column, row, left_weight * top_weight),
          make_tap(image, column + 1, row, fx * top_weight),
          make_tap(image, column, row + 1, left_weight * fy),
          make_tap(image, column + 1, row + 1, fx * fy)};
}

void composite_pixel(std::uint32_t& pixel, const SpriteImage& image, float u, float v) {
  const float fu = std::floor(u);
  const float fv = std::floor(v);
  const float fx = u - fu;
  const float fy = v - fv;
  const std::int64_t column = saturating_int64(fu);
  const std::int64_t row = saturating_int64(fv);
  const bool inside =
      column >= 0 && row >= 0 && static_cast<std::uint64_t>(column) + 1 < image.width &&
      static_cast<std::uint64_t>(row) + 1 < image.height && fx >= 0.0f && fy >= 0.0f;
  const std::array<Tap, 4> taps = inside ? inner_taps(image, static_cast<std::uint64_t>(column),
                                                      static_cast<std::uint64_t>(row), fx, fy)
                                         : edge_taps(image, column, row, fx, fy);
  // Alpha first: most samples around a picture are transparent and end here.
  const float sum_alpha = tap_sum(taps, 3);
  if (sum_alpha <= MIN_SPRITE_ALPHA) return;
  const float f = 1.0f - sum_alpha / 255.0f;
  pixel = pack_pixel(tap_sum(taps, 0) + red_channel(pixel) * f,
                     tap_sum(taps, 1) + green_channel(pixel) * f,
                     tap_sum(taps, 2) + blue_channel(pixel) * f);
}

// Maps the pixels of one frame row into bitmap coordinates. Along the row u and v are
// monotone in x, because each step of their evaluation is a correctly rounded and hence
// monotone operation; that lets the row's stretch inside the bitmap be found by bisection.
struct RowMapping {
  float cx = 0.0f;
  float sn = 0.0f;
  float cs = 0.0f;
  float inv = 0.0f;
  float half_width = 0.0f;
  float half_height = 0.0f;
  float dy_sn = 0.0f;  // per row
  float dy_cs = 0.0f;

  float u(std::int64_t x) const {
    const float dx = pixel_centre(x) - cx;
    return (cs * dx + dy_sn) * inv + half_width;
  }
  float v(std::int64_t x) const {
    const float dx = pixel_centre(x) - cx;
    return (dy_cs - dx * sn) * inv + half_height;
  }
};

// Columns [first, last).
struct ColumnRange {
  std::int64_t first = 0;
  std::int64_t last = 0;
};

// The first x in [first, last) where holds(x), for a predicate that is false up to some
// x and true from there on; last if it never holds.
template <typename Predicate>
std::int64_t first_column_where(std::int64_t first, std::int64_t last, Predicate holds) {
  while (first < last) {
    const std::int64_t middle = first + (last - first) / 2;
    if (holds(middle)) {
      last = middle;
    } else {
      first = middle + 1;
    }
  }
  return first;
}

// The columns of [first, last) where low <= value(x) <= high, for a value that rises along
// the row when slope > 0, falls when slope < 0 and is constant otherwise. A NaN value is
// never inside, which is also what the pixel test makes of it: no effect.
template <typename Value>
ColumnRange columns_within(std::int64_t first, std::int64_t last, Value value, float slope,
                           float low, float high) {
  if (first >= last) return {first, first};
  if (slope > 0.0f) {
    const std::int64_t start =
        first_column_where(first, last, [&](std::int64_t x) { return value(x) >= low; });
    return {start,
            first_column_where(start, last, [&](std::int64_t x) { return value(x) > high; })};
  }
  if (slope < 0.0f) {
    const std::int64_t start =
        first_column_where(first, last, [&](std::int64_t x) { return value(x) <= high; });
    return {start, first_column_where(start, last, [&](std::int64_t x) { return value(x) < low; })};
  }
  const float constant = value(first);
  if (constant >= low && constant <= high) return {first, last};
  return {first, first};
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
  RowMapping mapping;
  mapping.cx = cx;
  mapping.sn = std::sin(angle);
  mapping.cs = std::cos(angle);
  mapping.inv = 1.0f / k;
  mapping.half_width = wf * 0.5f;
  mapping.half_height = hf * 0.5f;
  std::uint32_t* pixels = frame.pixels.data();
  for (std::int64_t y = box.y0; y < box.y1; ++y) {
    const float dy = pixel_centre(y) - cy;
    mapping.dy_sn = mapping.sn * dy;
    mapping.dy_cs = dy * mapping.cs;
    // Only the stretch of the row that maps into the bitmap is visited; the test at each
    // pixel stays the rule.
    const ColumnRange u_columns = columns_within(
        box.x0, box.x1, [&mapping](std::int64_t x) { return mapping.u(x); }, mapping.cs, -1.0f, wf);
    const ColumnRange columns = columns_within(
        u_columns.first, u_columns.last, [&mapping](std::int64_t x) { return mapping.v(x); },
        -mapping.sn, -1.0f, hf);
    std::uint32_t* row = pixels + static_cast<std::uint64_t>(y) * frame.width;
    for (std::int64_t x = columns.first; x < columns.last; ++x) {
      const float u = mapping.u(x);
      if (u > wf || u < -1.0f) continue;
      const float v = mapping.v(x);
      if (v < -1.0f || v > hf) continue;
      if (pass == SpritePass::Shadow) {
        shade_pixel(row[x], image, u, v, wf, hf);
      } else {
        composite_pixel(row[x], image, u, v);
      }
    }
  }
}
