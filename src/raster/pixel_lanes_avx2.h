// 0x00RRGGBB pixel words in eight AVX2 lanes: channels out as floats, clamped and
// truncated back in, as the scalar pixel rule does. Only for files built for AVX2.
// Everything here has internal linkage, so each such file keeps its own copy and the
// linker can never hand one to code that runs on processors without AVX2.
#pragma once

#include <immintrin.h>

namespace {

// The byte `shift` bits up in each word, as a float.
inline __m256 channel(__m256i words, int shift) {
  return _mm256_cvtepi32_ps(
      _mm256_and_si256(_mm256_srli_epi32(words, shift), _mm256_set1_epi32(255)));
}

// Clamps to [0, 255] as the scalar rule does (a NaN becomes 0: max returns its second
// operand unless the first is greater), then truncates.
inline __m256i clamp_truncate(__m256 value) {
  const __m256 at_least_zero = _mm256_max_ps(value, _mm256_setzero_ps());
  return _mm256_cvttps_epi32(_mm256_min_ps(at_least_zero, _mm256_set1_ps(255.0f)));
}

inline __m256i pack(__m256 red, __m256 green, __m256 blue) {
  return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(clamp_truncate(red), 16),
                                         _mm256_slli_epi32(clamp_truncate(green), 8)),
                         clamp_truncate(blue));
}

}  // namespace
