// 0x00RRGGBB pixel words in sixteen AVX-512 lanes: channels out as floats, clamped and
// truncated back in, as the scalar pixel rule does. Only for files built for AVX-512.
// Everything here has internal linkage, so each such file keeps its own copy and the
// linker can never hand one to code that runs on processors without AVX-512.
#pragma once

#include <immintrin.h>

namespace {

// The byte `shift` bits up in each word, as a float.
inline __m512 channel(__m512i words, int shift) {
  return _mm512_cvtepi32_ps(
      _mm512_and_si512(_mm512_srli_epi32(words, shift), _mm512_set1_epi32(255)));
}

// Clamps to [0, 255] as the scalar rule does (a NaN becomes 0: max returns its second
// operand unless the first is greater), then truncates.
inline __m512i clamp_truncate(__m512 value) {
  const __m512 at_least_zero = _mm512_max_ps(value, _mm512_setzero_ps());
  return _mm512_cvttps_epi32(_mm512_min_ps(at_least_zero, _mm512_set1_ps(255.0f)));
}

inline __m512i pack(__m512 red, __m512 green, __m512 blue) {
  // 0xFE: the OR of all three operands.
  return _mm512_ternarylogic_epi32(_mm512_slli_epi32(clamp_truncate(red), 16),
                                   _mm512_slli_epi32(clamp_truncate(green), 8),
                                   clamp_truncate(blue), 0xFE);
}

}  // namespace
