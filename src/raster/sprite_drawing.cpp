// Sprite drawing: finds, row by row, the stretch of a pass's box that maps into the part
// of the bitmap that holds anything, and hands it to the row loops.
#include "raster/sprite_drawing.h"

#include <algorithm>
#include <cmath>

#include "raster/bitmap_extent.h"
#include "raster/pixel_box.h"
#include "raster/render_path.h"
#include "raster/sprite_rows.h"

namespace {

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

// The same, starting from a guess of the answer: steps of doubling length away from it
// bracket the answer, and bisection finishes. A good guess costs a few evaluations; any
// guess gives the same answer.
template <typename Predicate>
std::int64_t first_column_near(std::int64_t first, std::int64_t last, std::int64_t guess,
                               Predicate holds) {
  guess = std::clamp(guess, first, last);
  std::int64_t step = 1;
  if (guess < last && holds(guess)) {
    std::int64_t high = guess;  // holds(high)
    while (high - step >= first && holds(high - step)) {
      high -= step;
      step *= 2;
    }
    return first_column_where(std::max(first, high - step + 1), high, holds);
  }
  std::int64_t low = guess + 1;  // not holds(low - 1), or low - 1 == last
  while (low + step - 1 < last && !holds(low + step - 1)) {
    low += step;
    step *= 2;
  }
  return first_column_where(std::min(low, last), std::min(low + step - 1, last), holds);
}

// The columns of [first, last) where low <= value(x) <= high, for a value that rises along
// the row when slope > 0, falls when slope < 0 and is constant otherwise; at_low and
// at_high are guesses of the columns where it crosses low and high. Along a row u and v
// are monotone in x, because each step of their evaluation is a correctly rounded and
// hence monotone operation. A NaN value is never inside, which is also what the pixel
// test makes of it: no effect.
template <typename Value>
ColumnRange columns_within(std::int64_t first, std::int64_t last, Value value, float slope,
                           float low, float high, std::int64_t at_low, std::int64_t at_high) {
  if (first >= last) return {first, first};
  if (slope > 0.0f) {
    const std::int64_t start =
        first_column_near(first, last, at_low, [&](std::int64_t x) { return value(x) >= low; });
    return {start, first_column_near(start, last, at_high,
                                     [&](std::int64_t x) { return value(x) > high; })};
  }
  if (slope < 0.0f) {
    const std::int64_t start =
        first_column_near(first, last, at_high, [&](std::int64_t x) { return value(x) <= high; });
    return {start,
            first_column_near(start, last, at_low, [&](std::int64_t x) { return value(x) < low; })};
  }
  const float constant = value(first);
  if (constant >= low && constant <= high) return {first, last};
  return {first, first};
}

// Where along a row u or v crosses a bound, from the mapping in double precision: only a
// guess, so rounding does not matter, but a good one spares the searches most of their
// evaluations.
struct CrossingGuesses {
  double column_shift = 0.0;  // cx - 0.5: column = shift + dx
  double u_low = 0.0;         // (bound - half_width) / inv: the value of cs * dx + dy_sn there
  double u_high = 0.0;
  double v_low = 0.0;  // (bound - half_height) / inv: the value of dy_cs - dx * sn there
  double v_high = 0.0;
};

// The first column after x (truncation, as x is positive here: cheaper than a call to
// ceil, and as good a guess), kept within [first, last]; a NaN guesses first.
std::int64_t column_at(double x, std::int64_t first, std::int64_t last) {
  if (!(x > static_cast<double>(first))) return first;
  if (!(x < static_cast<double>(last))) return last;
  return std::min(static_cast<std::int64_t>(x) + 1, last);
}

// The bitmap coordinates a pass can change a pixel from: [low, high] in u or v.
struct SampleBounds {
  float low_u = 0.0f;
  float high_u = 0.0f;
  float low_v = 0.0f;
  float high_v = 0.0f;
};

// Sizes up to this are exact as single precision, so the extent's bounds are too.
constexpr std::uint64_t EXACT_FLOAT_INTEGERS = std::uint64_t{1} << 24;

// The rule visits u in [-1, wf] and v in [-1, hf]. Within that, a sprite sample whose
// taps (columns floor(u) and floor(u) + 1) all miss the columns [first, end) holding
// alpha has Sa = 0, and a shadow sample whose rounded u misses the mask's columns reads
// a 0 mask byte: both leave the pixel untouched. Either needs u in [first - 1, end], and
// the same for v and rows.
SampleBounds sample_bounds(const BitmapExtent& extent, std::uint64_t width, std::uint64_t height,
                           float wf, float hf) {
  SampleBounds bounds{-1.0f, wf, -1.0f, hf};
  if (width >= EXACT_FLOAT_INTEGERS || height >= EXACT_FLOAT_INTEGERS) return bounds;
  const std::uint64_t end_column = std::min(extent.end_column, width);
  const std::uint64_t end_row = std::min(extent.end_row, height);
  bounds.low_u = static_cast<float>(extent.first_column) - 1.0f;
  bounds.high_u = static_cast<float>(end_column);
  bounds.low_v = static_cast<float>(extent.first_row) - 1.0f;
  bounds.high_v = static_cast<float>(end_row);
  return bounds;
}

// The frame rows [first, end) that can hold a pixel whose (u, v) lies within the bounds:
// the rows the turned rectangle of the bounds spans, worked out in double precision and
// widened by a margin far beyond any rounding in the pixels' own u and v, so that every
// row left out would have had an empty stretch. The rest of the pass's rows still get
// their exact stretches.
struct RowRange {
  std::int64_t first = 0;
  std::int64_t end = 0;
};

RowRange rows_within(const SpriteMapping& mapping, const SampleBounds& bounds, float cy,
                     const PixelBox& box) {
  const double inv = mapping.inv;
  const double sn = mapping.sn;
  const double cs = mapping.cs;
  // Screen offsets from the centre: dy = sn * U + cs * V, with U and V the bitmap
  // offsets from its middle in screen units.
  const double us[2] = {(bounds.low_u - static_cast<double>(mapping.half_width)) / inv,
                        (bounds.high_u - static_cast<double>(mapping.half_width)) / inv};
  const double vs[2] = {(bounds.low_v - static_cast<double>(mapping.half_height)) / inv,
                        (bounds.high_v - static_cast<double>(mapping.half_height)) / inv};
  double low = us[0] * sn + vs[0] * cs;
  double high = low;
  for (const double u : us) {
    for (const double v : vs) {
      low = std::min(low, u * sn + v * cs);
      high = std::max(high, u * sn + v * cs);
    }
  }
  const double scale = std::fabs(static_cast<double>(cy)) + std::fabs(us[0]) + std::fabs(us[1]) +
                       std::fabs(vs[0]) + std::fabs(vs[1]) +
                       static_cast<double>(box.x1 - box.x0 + box.y1 - box.y0);
  const double margin = 2.0 + scale * 1e-4;
  const double top = std::floor(cy + low - margin);
  const double bottom = std::ceil(cy + high + margin);
  // A NaN or an infinity anywhere keeps the whole box.
  if (!std::isfinite(top) || !std::isfinite(bottom)) return {box.y0, box.y1};
  const auto clamp_row = [&](double row) {
    return static_cast<std::int64_t>(
        std::clamp(row, static_cast<double>(box.y0), static_cast<double>(box.y1)));
  };
  return {clamp_row(top), clamp_row(bottom + 1.0)};
}

// Frame rows a sample's texels are asked for ahead of drawing them: far enough for memory
// to answer in time (measured on reduced pictures at 1080p and 2160p).
constexpr double PREFETCH_ROWS = 12.0;

// The frame rows below are asked for closer ahead: each step needs one cache line of them.
constexpr std::int64_t FRAME_PREFETCH_ROWS = 4;
constexpr std::uint64_t MAX_FRAME_WIDTH = std::uint64_t{1} << 40;

// The texel offset between a sample and the one PREFETCH_ROWS frame rows below it:
// going down a row moves u by sn * inv and v by cs * inv.
std::int64_t rows_ahead(const SpriteMapping& mapping, std::uint64_t width) {
  const double inv = mapping.inv;
  const double du = std::round(static_cast<double>(mapping.sn) * inv * PREFETCH_ROWS);
  const double dv = std::round(static_cast<double>(mapping.cs) * inv * PREFETCH_ROWS);
  const double offset = dv * static_cast<double>(width) + du;
  // Hints only, so anything unusual (a huge reduction, a NaN) simply asks for nothing new.
  constexpr double LIMIT = 0x1p40;
  if (!(offset > -LIMIT && offset < LIMIT)) return 0;
  return static_cast<std::int64_t>(offset);
}

// The vector loops index the bitmap with 32-bit lanes, read the mask four bytes at a
// time and compare rounded coordinates with the size as integers, which needs the size
// exact as single precision.
bool fits_vector_loops(const SpriteImage& image, const PixelBox& box) {
  constexpr std::uint64_t MAX_PIXELS = std::uint64_t{1} << 29;
  constexpr std::int64_t MAX_COLUMN = std::int64_t{1} << 31;
  return image.width * image.height >= 4 && image.height < MAX_PIXELS &&
         image.width < MAX_PIXELS / image.height && image.width < EXACT_FLOAT_INTEGERS &&
         image.height < EXACT_FLOAT_INTEGERS && box.x1 < MAX_COLUMN;
}

using RowLoop = void (*)(const SpriteRow&, const SpriteMapping&, const SpriteBitmap&);

RowLoop row_loop(SpritePass pass, bool vector_loops) {
  const bool shadow = pass == SpritePass::Shadow;
  if (vector_loops) {
    switch (active_render_path()) {
      case RenderPath::Avx512:
        return shadow ? shade_row_avx512 : composite_row_avx512;
      case RenderPath::Avx2:
        return shadow ? shade_row_avx2 : composite_row_avx2;
      case RenderPath::Scalar:
        break;
    }
  }
  return shadow ? shade_row_scalar : composite_row_scalar;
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
  const BitmapExtent& extent = pass == SpritePass::Shadow ? image.mask_extent : image.alpha_extent;
  if (extent.first_column >= extent.end_column || extent.first_row >= extent.end_row) return;
  const SampleBounds bounds = sample_bounds(extent, image.width, image.height, wf, hf);
  const SpriteMapping mapping{
      cx, std::sin(angle), std::cos(angle), 1.0f / k, wf * 0.5f, hf * 0.5f, wf, hf};
  const auto channel_in_range = [](float value) { return value >= 0.0f && value <= 255.0f; };
  const Colour& glow = image.glow_colour;
  SpriteBitmap bitmap{
      image.pixels.data(),
      image.shadow_mask.data(),
      image.width,
      image.height,
      glow,
      channel_in_range(glow.red) && channel_in_range(glow.green) && channel_in_range(glow.blue)};
  bitmap.rows_ahead = rows_ahead(mapping, image.width);
  const std::int64_t frame_ahead =
      FRAME_PREFETCH_ROWS * static_cast<std::int64_t>(std::min(frame.width, MAX_FRAME_WIDTH));
  const RowLoop loop = row_loop(pass, fits_vector_loops(image, box));
  const double inv = mapping.inv;
  const CrossingGuesses guesses{static_cast<double>(cx) - 0.5,
                                (static_cast<double>(bounds.low_u) - mapping.half_width) / inv,
                                (static_cast<double>(bounds.high_u) - mapping.half_width) / inv,
                                (static_cast<double>(bounds.low_v) - mapping.half_height) / inv,
                                (static_cast<double>(bounds.high_v) - mapping.half_height) / inv};
  // Infinite when the row runs along one axis of the bitmap: that coordinate is then
  // constant along the row and its guesses are not used.
  const double per_cs = 1.0 / static_cast<double>(mapping.cs);
  const double per_sn = 1.0 / static_cast<double>(mapping.sn);
  const RowRange rows = rows_within(mapping, bounds, cy, box);
  for (std::int64_t y = rows.first; y < rows.end; ++y) {
    const float dy = pixel_centre(y) - cy;
    SpriteRow row;
    row.pixels = frame.pixels.data() + static_cast<std::uint64_t>(y) * frame.width;
    row.dy_sn = mapping.sn * dy;
    row.dy_cs = dy * mapping.cs;
    row.frame_ahead = frame_ahead;
    // Only the stretch of the row that can change is visited; the test at each pixel
    // stays the rule. The stretches where u and where v are within bounds are found
    // separately; the row's is where they overlap.
    const auto u_guess = [&](double bound) {
      return column_at(guesses.column_shift + (bound - row.dy_sn) * per_cs, box.x0, box.x1);
    };
    const auto v_guess = [&](double bound) {
      return column_at(guesses.column_shift + (row.dy_cs - bound) * per_sn, box.x0, box.x1);
    };
    const ColumnRange u_columns = columns_within(
        box.x0, box.x1, [&](std::int64_t x) { return mapped_u(mapping, row.dy_sn, x); }, mapping.cs,
        bounds.low_u, bounds.high_u, u_guess(guesses.u_low), u_guess(guesses.u_high));
    const ColumnRange v_columns = columns_within(
        box.x0, box.x1, [&](std::int64_t x) { return mapped_v(mapping, row.dy_cs, x); },
        -mapping.sn, bounds.low_v, bounds.high_v, v_guess(guesses.v_low), v_guess(guesses.v_high));
    const ColumnRange columns{std::max(u_columns.first, v_columns.first),
                              std::min(u_columns.last, v_columns.last)};
    if (columns.first >= columns.last) continue;
    row.first = columns.first;
    row.last = columns.last;
    loop(row, mapping, bitmap);
  }
}
