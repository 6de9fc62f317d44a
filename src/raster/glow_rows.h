// The inner loop of the light glows, one frame row at a time, in a scalar version that
// is the rule and AVX2 and AVX-512 versions that give the same bits. Everything they
// need comes as plain values, so the vector files use nothing inline from elsewhere.
#pragma once

#include <cstdint>

// Frame pixels [first, last) of one row, whose word 0 is pixels[0], of a glow centred
// on column cx with horizontal radius rx; dyn2 is the square of the row's normalised
// vertical distance from the centre.
struct GlowRow {
  std::uint32_t* pixels = nullptr;
  std::int64_t first = 0;
  std::int64_t last = 0;
  float cx = 0.0f;
  float rx = 0.0f;
  float dyn2 = 0.0f;
};

// Pixel x, with dxn = ((x + 0.5) - cx) / rx and d2 = dxn * dxn + dyn2, is left alone
// when d2 >= 1 and otherwise blended toward white by ((1 - |dxn|) * 0.084) * (1 - d2).
void glow_row_scalar(const GlowRow& row);

// The same for AVX2 and for AVX-512 (F, BW, VL, DQ), called only when the processor has
// them, for rows whose columns fit 30 bits.
void glow_row_avx2(const GlowRow& row);
void glow_row_avx512(const GlowRow& row);
