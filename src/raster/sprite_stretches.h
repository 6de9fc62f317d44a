// Which frame pixels a sprite pass can change: the rows that the occupied part of its
// picture can reach, and in each row the stretch of columns that maps into it. Drawing
// visits only those; the test at each pixel stays the rule.
#pragma once

#include <cstdint>

#include "raster/pixel_box.h"
#include "raster/sprite_rows.h"
#include "sprites/bitmap_extent.h"

// Sizes up to this are exact as single precision, so the extent's bounds are too.
inline constexpr std::uint64_t EXACT_FLOAT_INTEGERS = std::uint64_t{1} << 24;

// The bitmap coordinates a pass can change a pixel from: [low, high] in u or v.
struct SampleBounds {
  float low_u = 0.0f;
  float high_u = 0.0f;
  float low_v = 0.0f;
  float high_v = 0.0f;
};

// Where u and v must lie for a sample to change a pixel, from the extent of the nonzero
// alpha (sprite pass) or mask (shadow pass) bytes of a width x height bitmap.
SampleBounds sample_bounds(const BitmapExtent& extent, std::uint64_t width, std::uint64_t height,
                           float wf, float hf);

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
                     const PixelBox& box);

// Columns [first, last).
struct ColumnRange {
  std::int64_t first = 0;
  std::int64_t last = 0;
};

// Where along a row u or v crosses a bound, from the mapping in double precision: only a
// guess, so rounding does not matter, but a good one spares the searches most of their
// evaluations.
struct CrossingGuesses {
  double column_shift = 0.0;  // cx - 0.5: column = shift + dx
  double u_low = 0.0;         // (bound - half_width) / inv: the value of cs * dx + dy_sn there
  double u_high = 0.0;
  double v_low = 0.0;  // (bound - half_height) / inv: the value of dy_cs - dx * sn there
  double v_high = 0.0;
  // 1 / cs and 1 / sn: infinite when the rows run along one axis of the bitmap, when that
  // coordinate is constant along a row and its guesses are not used.
  double per_cs = 0.0;
  double per_sn = 0.0;
};

// What the rows of one pass share for finding their stretches.
struct RowStretches {
  SpriteMapping mapping;
  SampleBounds bounds;
  PixelBox box;
  CrossingGuesses guesses;
};

RowStretches row_stretches(const SpriteMapping& mapping, const SampleBounds& bounds,
                           const PixelBox& box);

// The columns of the box whose (u, v) lies within the bounds, for the row with the given
// dy_sn and dy_cs: where u and where v are within bounds, found separately, overlap.
ColumnRange row_columns(const RowStretches& stretches, float dy_sn, float dy_cs);
