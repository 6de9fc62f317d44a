// AVX2 premultiplication, four pixels at a time in 16-bit lanes. A product p = colour x
// alpha is at most 65025, and for every such p, floor(p / 255) equals
// (p + 1 + (p >> 8)) >> 8, which never leaves 16 bits. This file uses no templates or
// inline functions from other headers, so no AVX2 copy of shared code can reach
// processors without it.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "sprites/premultiply.h"

void premultiply_row_avx2(const std::uint8_t* straight, std::size_t pixels,
                          std::uint8_t* premultiplied, std::uint8_t* alpha) {
  // Each pixel's alpha word copied over its four words, within each 128-bit half.
  const __m256i alpha_words =
      _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6, 7, 6,
                       7, 14, 15, 14, 15, 14, 15, 14, 15);
  const __m128i alpha_bytes =
      _mm_setr_epi8(3, 7, 11, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m256i one = _mm256_set1_epi16(1);
  std::size_t x = 0;
  for (; x + 4 <= pixels; x += 4) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(straight + 4 * x));
    const __m256i words = _mm256_cvtepu8_epi16(bytes);
    const __m256i product = _mm256_mullo_epi16(words, _mm256_shuffle_epi8(words, alpha_words));
    const __m256i quotient = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(product, one), _mm256_srli_epi16(product, 8)), 8);
    // Word 3 of each pixel keeps its alpha.
    const __m256i result = _mm256_blend_epi16(quotient, words, 0x88);
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(result, result), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(premultiplied + 4 * x),
                     _mm256_castsi256_si128(packed));
    const int four_alphas = _mm_cvtsi128_si32(_mm_shuffle_epi8(bytes, alpha_bytes));
    std::memcpy(alpha + x, &four_alphas, 4);
  }
  // The last few pixels go to the portable loop, which is built without AVX2.
  premultiply_row_portable(straight + 4 * x, pixels - x, premultiplied + 4 * x, alpha + x);
}
