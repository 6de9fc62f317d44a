// AVX2 versions of the resize's weighted sums and rounding: eight samples (or one RGBA
// pixel) per instruction, with a separate multiply and add per step exactly as the portable loops
// do (this file is built without FMA). The last few samples of a row go to the portable
// loops, which are built without AVX2. It uses no templates or inline functions from
// other headers, so no AVX2 copy of shared code can reach processors without it.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "sprites/weighted_sums.h"

namespace {

__m256 eight_samples(const std::uint8_t* samples) {
  const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(samples));
  return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(bytes));
}

}  // namespace

void weigh_rows_avx2(const std::uint8_t* rows, std::size_t stride, const float* weights,
                     std::size_t count, std::size_t samples, float* sums) {
  std::size_t i = 0;
  // Four accumulators stay in registers while the taps go by.
  for (; i + 32 <= samples; i += 32) {
    __m256 sum0 = _mm256_setzero_ps();
    __m256 sum1 = _mm256_setzero_ps();
    __m256 sum2 = _mm256_setzero_ps();
    __m256 sum3 = _mm256_setzero_ps();
    const std::uint8_t* row = rows + i;
    for (std::size_t j = 0; j < count; ++j, row += stride) {
      const __m256 weight = _mm256_set1_ps(weights[j]);
      sum0 = _mm256_add_ps(sum0, _mm256_mul_ps(eight_samples(row), weight));
      sum1 = _mm256_add_ps(sum1, _mm256_mul_ps(eight_samples(row + 8), weight));
      sum2 = _mm256_add_ps(sum2, _mm256_mul_ps(eight_samples(row + 16), weight));
      sum3 = _mm256_add_ps(sum3, _mm256_mul_ps(eight_samples(row + 24), weight));
    }
    _mm256_storeu_ps(sums + i, sum0);
    _mm256_storeu_ps(sums + i + 8, sum1);
    _mm256_storeu_ps(sums + i + 16, sum2);
    _mm256_storeu_ps(sums + i + 24, sum3);
  }
  for (; i + 8 <= samples; i += 8) {
    __m256 sum = _mm256_setzero_ps();
    const std::uint8_t* row = rows + i;
    for (std::size_t j = 0; j < count; ++j, row += stride) {
      sum = _mm256_add_ps(sum, _mm256_mul_ps(eight_samples(row), _mm256_set1_ps(weights[j])));
    }
    _mm256_storeu_ps(sums + i, sum);
  }
  weigh_rows_portable(rows + i, stride, weights, count, samples - i, sums + i);
}

void weigh_pixels_avx2(const float* row, const std::uint32_t* first, const std::uint32_t* count,
                       const std::size_t* offset, const float* weights, std::size_t outputs,
                       float* sums) {
  for (std::size_t o = 0; o < outputs; ++o) {
    const float* pixel = row + 4 * std::size_t{first[o]};
    const float* weight = weights + offset[o];
    __m128 sum = _mm_setzero_ps();
    for (std::size_t j = 0; j < count[o]; ++j) {
      sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(pixel + 4 * j), _mm_set1_ps(weight[j])));
    }
    _mm_storeu_ps(sums + 4 * o, sum);
  }
}

void round_channels_avx2(const float* sums, std::size_t samples, std::uint8_t* rounded) {
  const __m256 zero = _mm256_setzero_ps();
  const __m256 top = _mm256_set1_ps(255.0f);
  const __m256 half = _mm256_set1_ps(0.5f);
  std::size_t i = 0;
  for (; i + 8 <= samples; i += 8) {
    // max returns its second operand for a NaN and min(x, 255) is x < 255 ? x : 255,
    // the same clamp as the portable comparisons.
    const __m256 clamped = _mm256_min_ps(_mm256_max_ps(_mm256_loadu_ps(sums + i), zero), top);
    const __m256i whole = _mm256_cvttps_epi32(clamped);
    const __m256 fraction = _mm256_sub_ps(clamped, _mm256_cvtepi32_ps(whole));
    // The comparison gives -1 in the lanes to round up.
    const __m256i round_up = _mm256_castps_si256(_mm256_cmp_ps(fraction, half, _CMP_GE_OQ));
    const __m256i value = _mm256_sub_epi32(whole, round_up);
    const __m128i words =
        _mm_packus_epi32(_mm256_castsi256_si128(value), _mm256_extracti128_si256(value, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(rounded + i), _mm_packus_epi16(words, words));
  }
  round_channels_portable(sums + i, samples - i, rounded + i);
}
