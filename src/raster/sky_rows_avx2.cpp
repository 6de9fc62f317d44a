// The sky refresh row for AVX2: eight cells per step with the scalar rule's operations in
// its order (square roots and divisions are exact in both), the gradient stop chosen per
// lane by comparisons. Besides its own lane helpers it calls nothing inline from other
// headers, so no AVX2 copy of shared code can reach processors without it.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "raster/pixel_lanes_avx2.h"
#include "raster/sky_rows.h"
#include "raster/sky_stops.h"

namespace {

constexpr int LANES = 8;

// std::min(1, x): x when x < 1, else 1 (a NaN becomes 1).
__m256 at_most_one(__m256 value) {
  return _mm256_min_ps(value, _mm256_set1_ps(1.0f));
}

// std::min(std::max(v, 0), 1): max gives 0 only when v < 0 and min gives 1 only when
// 1 < the result, so a NaN stays NaN as it does in the scalar version.
__m256 clamp_unit(__m256 value) {
  return _mm256_min_ps(_mm256_set1_ps(1.0f), _mm256_max_ps(_mm256_setzero_ps(), value));
}

// One gradient segment: the lower stop's position and colour, the span between the
// stops' positions, and the colour differences, each computed as the scalar version does.
struct Segment {
  float position;
  float span;
  float red, green, blue;
  float red_step, green_step, blue_step;
};

constexpr Segment segment_from(std::size_t lower_stop) {
  const SkyStop& lower = SKY_STOPS[lower_stop];
  const SkyStop& upper = SKY_STOPS[lower_stop + 1];
  return {lower.position,
          upper.position - lower.position,
          lower.colour.red,
          lower.colour.green,
          lower.colour.blue,
          upper.colour.red - lower.colour.red,
          upper.colour.green - lower.colour.green,
          upper.colour.blue - lower.colour.blue};
}

// The lanes pick one of three segments by two comparisons.
static_assert(SKY_STOP_COUNT == 4);
constexpr Segment SEGMENTS[3] = {segment_from(0), segment_from(1), segment_from(2)};

__m256 pick(__m256 first, __m256 second, __m256 third, __m256 in_first, __m256 in_second) {
  return _mm256_blendv_ps(_mm256_blendv_ps(third, second, in_second), first, in_first);
}

__m256 choose(float first, float second, float third, __m256 in_first, __m256 in_second) {
  return pick(_mm256_set1_ps(first), _mm256_set1_ps(second), _mm256_set1_ps(third), in_first,
              in_second);
}

}  // namespace

void refresh_sky_row_avx2(const SkyRow& row) {
  const __m256 one = _mm256_set1_ps(1.0f);
  for (std::uint64_t k = 0; k < row.count; k += LANES) {
    const __m256i index = _mm256_add_epi32(_mm256_set1_epi32(static_cast<std::int32_t>(k)),
                                           _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256 px = _mm256_mul_ps(_mm256_add_ps(_mm256_cvtepi32_ps(index), _mm256_set1_ps(0.5f)),
                                    _mm256_set1_ps(static_cast<float>(CELL_SIZE_PX)));
    const __m256 gradient_dx = _mm256_sub_ps(px, _mm256_set1_ps(row.centre_x));
    const __m256 s = at_most_one(
        _mm256_div_ps(_mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(gradient_dx, gradient_dx),
                                                   _mm256_set1_ps(row.gradient_dy2))),
                      _mm256_set1_ps(row.gradient_span)));
    // The first stop whose position is at least s; s is never NaN after at_most_one.
    const __m256 in_first = _mm256_cmp_ps(_mm256_set1_ps(SKY_STOPS[1].position), s, _CMP_GE_OQ);
    const __m256 in_second = _mm256_cmp_ps(_mm256_set1_ps(SKY_STOPS[2].position), s, _CMP_GE_OQ);
    const Segment* g = SEGMENTS;
    const __m256 lower = choose(g[0].position, g[1].position, g[2].position, in_first, in_second);
    const __m256 span = choose(g[0].span, g[1].span, g[2].span, in_first, in_second);
    const __m256 f = clamp_unit(_mm256_div_ps(_mm256_sub_ps(s, lower), span));
    const __m256 red = _mm256_add_ps(
        _mm256_mul_ps(choose(g[0].red_step, g[1].red_step, g[2].red_step, in_first, in_second), f),
        choose(g[0].red, g[1].red, g[2].red, in_first, in_second));
    const __m256 green = _mm256_add_ps(
        _mm256_mul_ps(
            choose(g[0].green_step, g[1].green_step, g[2].green_step, in_first, in_second), f),
        choose(g[0].green, g[1].green, g[2].green, in_first, in_second));
    const __m256 blue = _mm256_add_ps(
        _mm256_mul_ps(choose(g[0].blue_step, g[1].blue_step, g[2].blue_step, in_first, in_second),
                      f),
        choose(g[0].blue, g[1].blue, g[2].blue, in_first, in_second));
    const __m256 vignette_dx = _mm256_sub_ps(px, _mm256_set1_ps(row.middle_x));
    __m256 q = at_most_one(
        _mm256_div_ps(_mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(vignette_dx, vignette_dx),
                                                   _mm256_set1_ps(row.vignette_dy2))),
                      _mm256_set1_ps(row.vignette_span)));
    q = clamp_unit(_mm256_div_ps(_mm256_sub_ps(q, _mm256_set1_ps(0.55f)), _mm256_set1_ps(0.45f)));
    const __m256 shade = _mm256_add_ps(
        _mm256_mul_ps(_mm256_mul_ps(_mm256_sub_ps(_mm256_set1_ps(3.0f), _mm256_add_ps(q, q)),
                                    _mm256_mul_ps(q, q)),
                      _mm256_set1_ps(-0.22f)),
        one);
    const __m256i words =
        pack(_mm256_mul_ps(red, shade), _mm256_mul_ps(green, shade), _mm256_mul_ps(blue, shade));
    const std::uint64_t left = row.count - k;
    if (left >= LANES) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(row.cells + k), words);
    } else {
      const __m256i in_row = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<std::int32_t>(left)),
                                                _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
      _mm256_maskstore_epi32(reinterpret_cast<int*>(row.cells + k), in_row, words);
    }
  }
}
