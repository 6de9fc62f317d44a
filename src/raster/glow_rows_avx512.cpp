// The glow row loop for AVX-512: sixteen frame pixels per step, every value computed with
// the operations of the scalar rule in the same order (this file is built without FMA,
// and divides for real), and only the pixels the rule changes written. Besides its own
// lane helpers it calls nothing inline from other headers, so no AVX-512 copy of shared
// code can reach processors without it.

// GCC 12's AVX-512 intrinsics fill their unused operands from deliberately undefined
// registers, which its own uninitialised-use warnings then report.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>

#include <cstdint>

#include "raster/glow_rows.h"
#include "raster/pixel_lanes_avx512.h"

namespace {

constexpr int LANES = 16;
constexpr __mmask16 ALL_LANES = 0xFFFF;

// (255 - c) * a + c, the rule's blend toward white of one channel.
__m512 toward_white(__m512 c, __m512 a) {
  return _mm512_add_ps(_mm512_mul_ps(_mm512_sub_ps(_mm512_set1_ps(255.0f), c), a), c);
}

void glow_step(const GlowRow& row, std::int64_t x, __mmask16 in_row) {
  const __m512i columns =
      _mm512_add_epi32(_mm512_set1_epi32(static_cast<std::int32_t>(x)),
                       _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
  const __m512 centre = _mm512_add_ps(_mm512_cvtepi32_ps(columns), _mm512_set1_ps(0.5f));
  const __m512 dxn =
      _mm512_div_ps(_mm512_sub_ps(centre, _mm512_set1_ps(row.cx)), _mm512_set1_ps(row.rx));
  const __m512 d2 = _mm512_add_ps(_mm512_mul_ps(dxn, dxn), _mm512_set1_ps(row.dyn2));
  const __m512 one = _mm512_set1_ps(1.0f);
  // The rule goes on unless d2 >= 1, so a NaN goes on too.
  const __mmask16 inside = _mm512_mask_cmp_ps_mask(in_row, d2, one, _CMP_NGE_UQ);
  if (inside == 0) return;
  const __m512 magnitude = _mm512_abs_ps(dxn);
  const __m512 coverage = _mm512_mul_ps(
      _mm512_mul_ps(_mm512_sub_ps(one, magnitude), _mm512_set1_ps(0.084f)), _mm512_sub_ps(one, d2));
  // The blend leaves the pixel alone at a coverage of 0 or less only; a NaN one acts as
  // 1, which is what min gives when its first operand is NaN.
  const __mmask16 changed =
      _mm512_mask_cmp_ps_mask(inside, coverage, _mm512_setzero_ps(), _CMP_NLE_UQ);
  if (changed == 0) return;
  const __m512 a = _mm512_min_ps(coverage, one);
  std::uint32_t* pixels = row.pixels + x;
  const __m512i old_words =
      in_row == ALL_LANES ? _mm512_loadu_si512(pixels) : _mm512_maskz_loadu_epi32(in_row, pixels);
  const __m512i words =
      pack(toward_white(channel(old_words, 16), a), toward_white(channel(old_words, 8), a),
           toward_white(channel(old_words, 0), a));
  _mm512_mask_storeu_epi32(pixels, changed, words);
}

}  // namespace

void glow_row_avx512(const GlowRow& row) {
  std::int64_t x = row.first;
  for (; x + LANES <= row.last; x += LANES) glow_step(row, x, ALL_LANES);
  if (x < row.last) glow_step(row, x, static_cast<__mmask16>((1u << (row.last - x)) - 1u));
}
