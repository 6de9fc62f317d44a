// Sprite drawing: each row of a pass, within the stretch that can change, goes to the
// row loop of the processor's fastest path.
#include "raster/sprite_drawing.h"

#include <algorithm>
#include <cmath>

#include "base/sine_cosine.h"
#include "raster/pixel_box.h"
#include "raster/sprite_rows.h"
#include "raster/sprite_stretches.h"

namespace {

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

// The vector loops index the bitmap with 32-bit lanes and compare rounded coordinates
// with its size as integers, which needs the size exact as single precision.
bool fits_vector_loops(const SpriteImage& image, const PixelBox& box) {
  constexpr std::uint64_t MAX_PIXELS = std::uint64_t{1} << 29;
  constexpr std::int64_t MAX_COLUMN = std::int64_t{1} << 31;
  return image.width > 0 && image.height > 0 && image.height < MAX_PIXELS &&
         image.width < MAX_PIXELS / image.height && image.width < EXACT_FLOAT_INTEGERS &&
         image.height < EXACT_FLOAT_INTEGERS && box.x1 < MAX_COLUMN;
}

using RowLoop = void (*)(const SpriteRow&, const SpriteMapping&, const SpriteBitmap&);

RowLoop row_loop(SpritePass pass, InstructionSet set, bool vector_loops) {
  const bool shadow = pass == SpritePass::Shadow;
  if (vector_loops) {
    switch (set) {
      case InstructionSet::Avx512:
        if constexpr (X86_VECTOR_LOOPS) return shadow ? shade_row_avx512 : composite_row_avx512;
        break;
      case InstructionSet::Avx2:
        if constexpr (X86_VECTOR_LOOPS) return shadow ? shade_row_avx2 : composite_row_avx2;
        break;
      case InstructionSet::Scalar:
        break;
    }
  }
  return shadow ? shade_row_scalar : composite_row_scalar;
}

}  // namespace

void draw_sprite(FrameBuffer frame, const SpriteImage& image, const Drifter& drifter, float scale,
                 InstructionSet set, RowBand rows) {
  const float k = (drifter.size * drifter.pulse) / image.content_width;
  // The shadow's displacement is in screen pixels and does not turn with the picture.
  draw_sprite_pass(frame, image, 8.0f * scale + drifter.x, scale * 12.0f + drifter.y, k,
                   drifter.angle, SpritePass::Shadow, set, rows);
  draw_sprite_pass(frame, image, drifter.x, drifter.y, k, drifter.angle, SpritePass::Sprite, set,
                   rows);
}

void draw_sprite_pass(FrameBuffer frame, const SpriteImage& image, float cx, float cy, float k,
                      float angle, SpritePass pass, InstructionSet set, RowBand rows) {
  if (k <= 0.0f) return;
  const float wf = static_cast<float>(image.width);
  const float hf = static_cast<float>(image.height);
  // Half the bitmap's diagonal on screen plus 2 pixels holds the picture at any angle.
  const float reach = (std::sqrt(hf * hf + wf * wf) * 0.5f) * k + 2.0f;
  const PixelBox box = frame_box(frame, std::floor(cx - reach), std::ceil(cx + reach),
                                 std::floor(cy - reach), std::ceil(cy + reach));
  // Everything below is worked out from the whole box, as for the whole frame, and only
  // the rows drawn are cut to the band.
  if (within_rows(box, rows).empty()) return;
  const BitmapExtent& extent = pass == SpritePass::Shadow ? image.mask_extent : image.alpha_extent;
  if (extent.first_column >= extent.end_column || extent.first_row >= extent.end_row) return;
  const SampleBounds bounds = sample_bounds(extent, image.width, image.height, wf, hf);
  const SpriteMapping mapping{cx, sine(angle), cosine(angle), 1.0f / k, wf * 0.5f, hf * 0.5f,
                              wf, hf};
  const auto channel_in_range = [](float value) { return value >= 0.0f && value <= 255.0f; };
  const Colour& glow = image.glow_colour;
  // Named fields: by position, a field added in between would silently take another's value.
  const SpriteBitmap bitmap{.pixels = image.pixels.data(),
                            .shadow_mask = image.shadow_mask.data(),
                            .width = image.width,
                            .height = image.height,
                            .glow_colour = glow,
                            .rows_ahead = rows_ahead(mapping, image.width),
                            .glow_colour_in_range = channel_in_range(glow.red) &&
                                                    channel_in_range(glow.green) &&
                                                    channel_in_range(glow.blue)};
  const std::int64_t frame_ahead =
      FRAME_PREFETCH_ROWS * static_cast<std::int64_t>(std::min(frame.width, MAX_FRAME_WIDTH));
  const RowLoop loop = row_loop(pass, set, fits_vector_loops(image, box));
  const RowStretches stretches = row_stretches(mapping, bounds, box);
  const RowRange reached = rows_within(mapping, bounds, cy, box);
  const std::int64_t end_row = std::min(reached.end, rows.end);
  for (std::int64_t y = std::max(reached.first, rows.first); y < end_row; ++y) {
    const float dy = pixel_centre(y) - cy;
    SpriteRow row;
    row.pixels = frame.pixels.data() + static_cast<std::uint64_t>(y) * frame.width;
    row.dy_sn = mapping.sn * dy;
    row.dy_cs = dy * mapping.cs;
    row.frame_ahead = frame_ahead;
    // Only the stretch of the row that can change is visited; the test at each pixel
    // stays the rule.
    const ColumnRange columns = row_columns(stretches, row.dy_sn, row.dy_cs);
    if (columns.first >= columns.last) continue;
    row.first = columns.first;
    row.last = columns.last;
    loop(row, mapping, bitmap);
  }
}
