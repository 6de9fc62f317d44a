// The box of frame pixels an effect visits: float bounds, already floored, ceiled or
// truncated by the effect, converted with saturation and clamped to the frame.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/blend.h"
#include "raster/frame_buffer.h"

// Columns [x0, x1) and rows [y0, y1).
struct PixelBox {
  std::int64_t x0 = 0;
  std::int64_t x1 = 0;
  std::int64_t y0 = 0;
  std::int64_t y1 = 0;

  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

inline PixelBox frame_box(const FrameBuffer& frame, float left, float right, float top,
                          float bottom) {
  PixelBox box;
  box.x0 = std::max(saturating_int64(left), std::int64_t{0});
  box.x1 = std::min(saturating_int64(right), static_cast<std::int64_t>(frame.width));
  box.y0 = std::max(saturating_int64(top), std::int64_t{0});
  box.y1 = std::min(saturating_int64(bottom), static_cast<std::int64_t>(frame.height));
  return box;
}

// The part of the box inside the band's rows.
inline PixelBox within_rows(PixelBox box, RowBand rows) {
  box.y0 = std::max(box.y0, rows.first);
  box.y1 = std::min(box.y1, rows.end);
  return box;
}

// Whether a shape centred on row centre_y that reaches no further than its size (times at
// most 1 + 2^-23), plus a box rounded outwards by a few pixels, can touch the band's
// rows: a band further away skips the shape's sines and cosines. A NaN or infinite size
// never skips.
inline bool may_reach(float centre_y, float size, RowBand rows) {
  const float reach = std::fabs(size) * 1.01f + 4.0f;
  return !(centre_y + reach < static_cast<float>(rows.first) ||
           centre_y - reach > static_cast<float>(rows.end));
}

// The centre of pixel column or row i, where effects evaluate themselves.
inline float pixel_centre(std::int64_t i) {
  return static_cast<float>(i) + 0.5f;
}
