// The glow row loop for AVX2: eight frame pixels per step, every value computed with the
// operations of the scalar rule in the same order (this file is built without FMA, and
// divides for real), and only the pixels the rule changes written. Besides its own lane
// helpers it calls nothing inline from other headers, so no AVX2 copy of shared code can
// reach processors without it.
#include <immintrin.h>

#include <cstdint>

#include "raster/glow_rows.h"
#include "raster/pixel_lanes_avx2.h"

namespace {

constexpr int LANES = 8;

// (255 - c) * a + c, the rule's blend toward white of one channel.
__m256 toward_white(__m256 c, __m256 a) {
  return _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(_mm256_set1_ps(255.0f), c), a), c);
}

void glow_step(const GlowRow& row, std::int64_t x, __m256i in_row, bool whole) {
  const __m256i columns = _mm256_add_epi32(_mm256_set1_epi32(static_cast<std::int32_t>(x)),
                                           _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  const __m256 centre = _mm256_add_ps(_mm256_cvtepi32_ps(columns), _mm256_set1_ps(0.5f));
  const __m256 dxn =
      _mm256_div_ps(_mm256_sub_ps(centre, _mm256_set1_ps(row.cx)), _mm256_set1_ps(row.rx));
  const __m256 d2 = _mm256_add_ps(_mm256_mul_ps(dxn, dxn), _mm256_set1_ps(row.dyn2));
  const __m256 one = _mm256_set1_ps(1.0f);
  // The rule goes on unless d2 >= 1, so a NaN goes on too.
  const __m256i inside =
      _mm256_and_si256(in_row, _mm256_castps_si256(_mm256_cmp_ps(d2, one, _CMP_NGE_UQ)));
  if (_mm256_testz_si256(inside, inside)) return;
  const __m256 magnitude = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), dxn);
  const __m256 coverage = _mm256_mul_ps(
      _mm256_mul_ps(_mm256_sub_ps(one, magnitude), _mm256_set1_ps(0.084f)), _mm256_sub_ps(one, d2));
  // The blend leaves the pixel alone at a coverage of 0 or less only; a NaN one acts as
  // 1, which is what min gives when its first operand is NaN.
  const __m256i changed = _mm256_and_si256(
      inside, _mm256_castps_si256(_mm256_cmp_ps(coverage, _mm256_setzero_ps(), _CMP_NLE_UQ)));
  if (_mm256_testz_si256(changed, changed)) return;
  const __m256 a = _mm256_min_ps(coverage, one);
  std::uint32_t* pixels = row.pixels + x;
  const __m256i old_words =
      whole ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels))
            : _mm256_maskload_epi32(reinterpret_cast<const int*>(pixels), in_row);
  const __m256i words =
      pack(toward_white(channel(old_words, 16), a), toward_white(channel(old_words, 8), a),
           toward_white(channel(old_words, 0), a));
  _mm256_maskstore_epi32(reinterpret_cast<int*>(pixels), changed, words);
}

}  // namespace

void glow_row_avx2(const GlowRow& row) {
  std::int64_t x = row.first;
  const __m256i all = _mm256_set1_epi32(-1);
  for (; x + LANES <= row.last; x += LANES) glow_step(row, x, all, true);
  if (x < row.last) {
    const __m256i in_row =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<std::int32_t>(row.last - x)),
                           _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    glow_step(row, x, in_row, false);
  }
}
