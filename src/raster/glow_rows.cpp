// The scalar glow row loop: the rule itself, pixel by pixel, and the path for processors
// without AVX2.
#include "raster/glow_rows.h"

#include <cmath>

#include "base/blend.h"
#include "raster/pixel_box.h"

void glow_row_scalar(const GlowRow& row) {
  for (std::int64_t x = row.first; x < row.last; ++x) {
    const float dxn = (pixel_centre(x) - row.cx) / row.rx;
    const float d2 = dxn * dxn + row.dyn2;
    if (d2 >= 1.0f) continue;
    const float coverage = ((1.0f - std::fabs(dxn)) * 0.084f) * (1.0f - d2);
    blend_toward(row.pixels[x], WHITE, coverage);
  }
}
