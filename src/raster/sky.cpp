// Sky layer refresh, gradient lookup and the enlargement that also clears the frame.
#include "raster/sky.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/allocation_count.h"
#include "base/blend.h"
#include "base/sine_cosine.h"
#include "raster/sky_rows.h"
#include "raster/sky_stops.h"

namespace {

// A NaN passes through: with the value as first argument, both max and min return it when the
// comparison is false. The AVX2 row's clamp keeps the same behaviour, so swapping arguments here
// would break the match.
float clamp_unit(float value) {
  return std::min(std::max(value, 0.0f), 1.0f);
}

// In frame pixels, not cells: cell 0 gives 2.0 and cell 1 gives 6.0.
float cell_centre(std::uint64_t cell) {
  return (static_cast<float>(cell) + 0.5f) * static_cast<float>(CELL_SIZE_PX);
}

}  // namespace

// A 1923-pixel width gives 480 cells. The minimum of 1 keeps upscale_sky's "size - 1" from
// wrapping around in tiny frames.
SkyLayer make_sky_layer(std::uint64_t frame_width, std::uint64_t frame_height) {
  SkyLayer sky;
  sky.width = std::max<std::uint64_t>(frame_width / CELL_SIZE_PX, 1);
  sky.height = std::max<std::uint64_t>(frame_height / CELL_SIZE_PX, 1);
  sky.cells.assign(allocation_count(sky.width * sky.height), 0u);
  return sky;
}

Colour sky_colour(float s) {
  for (std::size_t i = 1; i < SKY_STOP_COUNT; ++i) {
    const SkyStop& lower = SKY_STOPS[i - 1];
    const SkyStop& upper = SKY_STOPS[i];
    // Takes the first segment whose upper stop reaches s. For s = 0.5 that is 0.4 to 0.75, so f is
    // about 0.286 and red about 232 - 53 * 0.286 = 216.9.
    if (upper.position >= s) {
      const float f = clamp_unit((s - lower.position) / (upper.position - lower.position));
      return {(upper.colour.red - lower.colour.red) * f + lower.colour.red,
              (upper.colour.green - lower.colour.green) * f + lower.colour.green,
              (upper.colour.blue - lower.colour.blue) * f + lower.colour.blue};
    }
  }
  // Reached only for s above the last stop or NaN; the row loop caps s at 1 beforehand.
  return SKY_STOPS[SKY_STOP_COUNT - 1].colour;
}

namespace {

// What every row of one refresh shares.
struct SkyRefresh {
  SkyLayer* sky = nullptr;
  // Centres and spans are in frame pixels, like cell_centre; a span is the distance at which its
  // ratio reaches 1.
  float centre_x = 0.0f;
  float centre_y = 0.0f;
  float gradient_span = 0.0f;
  float vignette_span = 0.0f;
  float middle_x = 0.0f;
  float middle_y = 0.0f;
  bool vector_rows = false;
};

// Layer rows refreshed by one thread at a time when the pool shares them: enough to
// outweigh handing them over, few enough for the threads to come out even.
constexpr std::uint64_t ROWS_PER_PART = 16;

void refresh_rows(const SkyRefresh& refresh, std::uint64_t first, std::uint64_t end) {
  SkyLayer& sky = *refresh.sky;
  for (std::uint64_t j = first; j < end; ++j) {
    const float py = cell_centre(j);
    const float gradient_dy = py - refresh.centre_y;
    const float vignette_dy = py - refresh.middle_y;
    const SkyRow row{sky.cells.data() + j * sky.width,
                     sky.width,
                     refresh.centre_x,
                     gradient_dy * gradient_dy,
                     refresh.gradient_span,
                     refresh.middle_x,
                     vignette_dy * vignette_dy,
                     refresh.vignette_span};
    if (refresh.vector_rows) {
      if constexpr (X86_VECTOR_LOOPS) refresh_sky_row_avx2(row);
    } else {
      refresh_sky_row_scalar(row);
    }
  }
}

// Parts cover disjoint rows, so threads never write the same cell. With 270 rows, part 16 is cut
// to rows 256 to 269.
void refresh_part(void* context, std::uint64_t part) {
  const auto& refresh = *static_cast<const SkyRefresh*>(context);
  const std::uint64_t first = part * ROWS_PER_PART;
  refresh_rows(refresh, first, std::min(first + ROWS_PER_PART, refresh.sky->height));
}

}  // namespace

void refresh_sky(SkyLayer& sky, const Scene& scene, float t, InstructionSet set, WorkerPool* pool,
                 unsigned max_threads) {
  if (!sky_refresh_due(sky.refreshed_at, t)) return;
  const float wf = static_cast<float>(scene.width);
  const float hf = static_cast<float>(scene.height);
  // The AVX2 row counts columns in signed 32-bit lanes, so wider layers take the scalar row.
  constexpr std::uint64_t MAX_VECTOR_CELLS = std::uint64_t{1} << 31;
  // Values follow SkyRefresh's field order. The gradient centre sways between about 0.35 and 0.55
  // of the width and 0.27 and 0.43 of the height.
  SkyRefresh refresh{&sky,
                     (0.1f * sine(0.04f * t) + 0.45f) * wf,
                     (0.08f * cosine((0.04f * t) * 0.7f) + 0.35f) * hf,
                     std::max(wf, hf) * 1.1f,
                     std::sqrt(hf * hf + wf * wf) * 0.5f,
                     wf * 0.5f,
                     hf * 0.5f,
                     includes_avx2(set) && sky.width < MAX_VECTOR_CELLS};
  if (pool != nullptr) {
    // Rounded up so a short last part is included: 270 rows make 17 parts. The parts read refresh
    // from this stack frame, so run must not return before they finish.
    pool->run((sky.height + ROWS_PER_PART - 1) / ROWS_PER_PART, refresh_part, &refresh,
              max_threads);
  } else {
    refresh_rows(refresh, 0, sky.height);
  }
  sky.refreshed_at = t;
}

// The AVX2 row repeats these float operations in this order; regrouping any of them here can
// change the bits and make the two differ.
void refresh_sky_row_scalar(const SkyRow& row) {
  for (std::uint64_t k = 0; k < row.count; ++k) {
    const float px = cell_centre(k);
    const float gradient_dx = px - row.centre_x;
    const float s =
        std::min(1.0f, std::sqrt(gradient_dx * gradient_dx + row.gradient_dy2) / row.gradient_span);
    const Colour colour = sky_colour(s);
    const float vignette_dx = px - row.middle_x;
    float q =
        std::min(1.0f, std::sqrt(vignette_dx * vignette_dx + row.vignette_dy2) / row.vignette_span);
    // A ratio of 0.775 becomes q = 0.5, which gives f = 0.89; a ratio of 1 gives the darkest
    // factor, 0.78.
    q = clamp_unit((q - 0.55f) / 0.45f);
    // 1 - 0.22 * smoothstep(q): untouched inside 55 % of the half-diagonal.
    const float f = (3.0f - (q + q)) * (q * q) * (-0.22f) + 1.0f;
    row.cells[k] = pack_pixel(colour.red * f, colour.green * f, colour.blue * f);
  }
}

void upscale_sky(const SkyLayer& sky, FrameBuffer frame, RowBand rows) {
  const std::uint64_t width = frame.width;
  const std::uint64_t last_cell_column = sky.width - 1;
  const std::uint64_t last_cell_row = sky.height - 1;
  std::uint32_t* pixels = frame.pixels.data();
  const std::uint32_t* cells = sky.cells.data();
  const auto first_row = static_cast<std::uint64_t>(std::max(rows.first, std::int64_t{0}));
  // Negative bounds are raised to 0 before the cast, which would otherwise turn them into huge row
  // numbers.
  const std::uint64_t end_row =
      std::min(static_cast<std::uint64_t>(std::max(rows.end, std::int64_t{0})), frame.height);
  for (std::uint64_t y = first_row; y < end_row; ++y) {
    std::uint32_t* row = pixels + y * width;
    const std::uint64_t cell_row = std::min(y / CELL_SIZE_PX, last_cell_row);
    // Rows drawn from the same cell row are identical: build the first of the band,
    // copy the rest.
    if (y > first_row && std::min((y - 1) / CELL_SIZE_PX, last_cell_row) == cell_row) {
      // The row above was written by this same call. A band's first row is always built, since the
      // row above it belongs to another band that may still be unwritten.
      std::memcpy(row, row - width, static_cast<std::size_t>(width) * sizeof(std::uint32_t));
      continue;
    }
    const std::uint32_t* source = cells + cell_row * sky.width;
    // Whole cells four words at a time, then the last 1 to 3 columns (or, in a frame
    // narrower than a cell, all of them) repeat the last cell.
    const std::uint64_t whole_cells = std::min(width / CELL_SIZE_PX, sky.width);
    for (std::uint64_t cell = 0; cell < whole_cells; ++cell) {
      std::fill_n(row + cell * CELL_SIZE_PX, CELL_SIZE_PX, source[cell]);
    }
    for (std::uint64_t x = whole_cells * CELL_SIZE_PX; x < width; ++x) {
      // At width 1923 with 480 cells, columns 1920 to 1922 compute cell 480 and are held to 479.
      row[x] = source[std::min(x / CELL_SIZE_PX, last_cell_column)];
    }
  }
}
