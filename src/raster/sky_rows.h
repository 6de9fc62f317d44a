// The inner loop of the sky refresh, one layer row at a time, in a scalar version that
// is the rule and an AVX2 version that gives the same bits.
#pragma once

#include <cstdint>

// Each layer cell stands for a square block of this many frame pixels a side; a cell's
// colour is the one at the block's centre.
inline constexpr std::uint64_t CELL_SIZE_PX = 4;

// What a layer row needs: the gradient centre's column and the row's squared vertical
// distance from it, the same for the frame's middle (vignette), and both spans.
struct SkyRow {
  std::uint32_t* cells = nullptr;
  std::uint64_t count = 0;
  float centre_x = 0.0f;
  float gradient_dy2 = 0.0f;
  float gradient_span = 0.0f;
  float middle_x = 0.0f;
  float vignette_dy2 = 0.0f;
  float vignette_span = 0.0f;
};

void refresh_sky_row_scalar(const SkyRow& row);

// Called only when the processor has AVX2, for rows of fewer than 2^31 cells.
void refresh_sky_row_avx2(const SkyRow& row);
