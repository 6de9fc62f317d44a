// Finding the rows and, row by row, the stretches of columns that a sprite pass can change.
#include "raster/sprite_stretches.h"

#include <algorithm>
#include <cmath>

namespace {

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

// The first column after x (truncation, as x is positive here: cheaper than a call to
// ceil, and as good a guess), kept within [first, last]; a NaN guesses first.
std::int64_t column_at(double x, std::int64_t first, std::int64_t last) {
  if (!(x > static_cast<double>(first))) return first;
  if (!(x < static_cast<double>(last))) return last;
  return std::min(static_cast<std::int64_t>(x) + 1, last);
}

}  // namespace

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

RowStretches row_stretches(const SpriteMapping& mapping, const SampleBounds& bounds,
                           const PixelBox& box) {
  const double inv = mapping.inv;
  CrossingGuesses guesses{static_cast<double>(mapping.cx) - 0.5,
                          (static_cast<double>(bounds.low_u) - mapping.half_width) / inv,
                          (static_cast<double>(bounds.high_u) - mapping.half_width) / inv,
                          (static_cast<double>(bounds.low_v) - mapping.half_height) / inv,
                          (static_cast<double>(bounds.high_v) - mapping.half_height) / inv};
  guesses.per_cs = 1.0 / static_cast<double>(mapping.cs);
  guesses.per_sn = 1.0 / static_cast<double>(mapping.sn);
  return {mapping, bounds, box, guesses};
}

ColumnRange row_columns(const RowStretches& stretches, float dy_sn, float dy_cs) {
  const SpriteMapping& mapping = stretches.mapping;
  const SampleBounds& bounds = stretches.bounds;
  const PixelBox& box = stretches.box;
  const CrossingGuesses& guesses = stretches.guesses;
  const auto u_guess = [&](double bound) {
    return column_at(guesses.column_shift + (bound - dy_sn) * guesses.per_cs, box.x0, box.x1);
  };
  const auto v_guess = [&](double bound) {
    return column_at(guesses.column_shift + (dy_cs - bound) * guesses.per_sn, box.x0, box.x1);
  };
  const ColumnRange u_columns = columns_within(
      box.x0, box.x1, [&](std::int64_t x) { return mapped_u(mapping, dy_sn, x); }, mapping.cs,
      bounds.low_u, bounds.high_u, u_guess(guesses.u_low), u_guess(guesses.u_high));
  const ColumnRange v_columns = columns_within(
      box.x0, box.x1, [&](std::int64_t x) { return mapped_v(mapping, dy_cs, x); }, -mapping.sn,
      bounds.low_v, bounds.high_v, v_guess(guesses.v_low), v_guess(guesses.v_high));
  return {std::max(u_columns.first, v_columns.first), std::min(u_columns.last, v_columns.last)};
}
