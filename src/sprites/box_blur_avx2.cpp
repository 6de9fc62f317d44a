// AVX2 box passes. Every window sum fits 16 bits (at most 127 samples of 255), so the
// sums run in sixteen 16-bit lanes at once; wrapping on the way is harmless, since
// only the final sum of each window is used and it is exact modulo 2^16. This file
// uses no templates or inline functions from other headers, so no AVX2 copy of shared
// code can reach processors without it.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "sprites/exact_division.h"

namespace {

// One window length's quotient as the passes use it: a plain copy of ExactDivision's
// figures, since ExactDivision's default values give it a constructor, which a compiler
// may emit in this file as a shared symbol built for AVX2.
struct Quotient {
  std::uint64_t multiplier;
  int shift;
};

// The quotients of every window length a pass can meet, indexed by length, because a
// divide instruction per edge sample costs more than the rest of the pass.
struct QuotientTable {
  Quotient by_count[128];
};

void fill_quotients(QuotientTable& table, std::size_t longest) {
  for (std::size_t count = 2; count <= longest; ++count) {
    const ExactDivision division = exact_division(count);
    table.by_count[count] = {division.multiplier, division.shift};
  }
}

std::uint8_t clipped_mean(std::uint32_t sum, std::size_t position, std::size_t length,
                          std::size_t radius, const QuotientTable& table) {
  const std::size_t lo = position >= radius ? position - radius : 0;
  const std::size_t hi = position + radius < length ? position + radius : length - 1;
  const Quotient quotient = table.by_count[hi - lo + 1];
  return static_cast<std::uint8_t>((sum * quotient.multiplier) >> quotient.shift);
}

struct LaneDivisor {
  __m256i multiplier;
  __m128i shift;
};

LaneDivisor lane_divisor(Quotient quotient) {
  return {_mm256_set1_epi16(static_cast<short>(quotient.multiplier)),
          _mm_cvtsi32_si128(quotient.shift - 16)};
}

__m256i divide_lanes(__m256i sums, LaneDivisor divisor) {
  return _mm256_srl_epi16(_mm256_mulhi_epu16(sums, divisor.multiplier), divisor.shift);
}

// Sixteen 16-bit quotients (each below 256) as sixteen bytes in order.
void store_bytes(std::uint8_t* out, __m256i words) {
  const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0x08);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
}

__m256i sixteen_samples(const std::uint8_t* samples) {
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(samples)));
}

}  // namespace

void box_pass_horizontal_avx2(const std::uint8_t* source, std::uint8_t* target, std::size_t width,
                              std::size_t height, std::size_t radius) {
  QuotientTable quotients{};
  fill_quotients(quotients, 2 * radius + 1);
  const LaneDivisor full_window = lane_divisor(quotients.by_count[2 * radius + 1]);
  // Broadcasts lane 7 of each 128-bit half to the whole half.
  const __m256i seventh_word = _mm256_set1_epi16(0x0F0E);
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* in = source + y * width;
    std::uint8_t* out = target + y * width;
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i <= radius; ++i) sum += in[i];
    const auto clipped_step = [&](std::size_t x) {
      out[x] = clipped_mean(sum, x, width, radius, quotients);
      if (x + radius + 1 < width) sum += in[x + radius + 1];
      if (x >= radius) sum -= in[x - radius];
    };
    std::size_t x = 0;
    for (; x <= radius; ++x) clipped_step(x);
    // Sixteen columns at a time, each window sum the one before it plus the sample
    // entering and minus the one leaving: a prefix sum of those differences on top of
    // the last sum of the previous sixteen.
    if (x + radius + 15 < width) {
      // The window of x - 1, from that of x.
      const std::uint32_t before = sum - in[x + radius] + in[x - radius - 1];
      __m256i previous = _mm256_set1_epi16(static_cast<short>(before));
      for (; x + radius + 15 < width; x += 16) {
        __m256i sums = _mm256_sub_epi16(sixteen_samples(in + x + radius),
                                        sixteen_samples(in + x - radius - 1));
        sums = _mm256_add_epi16(sums, _mm256_slli_si256(sums, 2));
        sums = _mm256_add_epi16(sums, _mm256_slli_si256(sums, 4));
        sums = _mm256_add_epi16(sums, _mm256_slli_si256(sums, 8));
        const __m256i halves_last = _mm256_shuffle_epi8(sums, seventh_word);
        sums = _mm256_add_epi16(sums, _mm256_permute2x128_si256(halves_last, halves_last, 0x08));
        sums = _mm256_add_epi16(sums, previous);
        store_bytes(out + x, divide_lanes(sums, full_window));
        const __m256i last = _mm256_shuffle_epi8(sums, seventh_word);
        previous = _mm256_permute2x128_si256(last, last, 0x11);
      }
      // The window of x, summed afresh, for the columns left.
      sum = 0;
      for (std::size_t i = x - radius; i <= x + radius && i < width; ++i) sum += in[i];
    }
    for (; x < width; ++x) clipped_step(x);
  }
}

void box_pass_vertical_avx2(const std::uint8_t* source, std::uint8_t* target, std::size_t width,
                            std::size_t height, std::size_t radius) {
  QuotientTable quotients{};
  fill_quotients(quotients, 2 * radius + 1);
  // Columns handled together: their window sums stay in registers or on the stack.
  constexpr std::size_t BLOCK_VECTORS = 8;
  constexpr std::size_t BLOCK_COLUMNS = 16 * BLOCK_VECTORS;
  const std::size_t vector_columns = width / 16 * 16;
  for (std::size_t x0 = 0; x0 < vector_columns; x0 += BLOCK_COLUMNS) {
    const std::size_t vectors =
        vector_columns - x0 < BLOCK_COLUMNS ? (vector_columns - x0) / 16 : BLOCK_VECTORS;
    __m256i sums[BLOCK_VECTORS];
    for (std::size_t v = 0; v < vectors; ++v) sums[v] = _mm256_setzero_si256();
    for (std::size_t j = 0; j <= radius; ++j) {
      for (std::size_t v = 0; v < vectors; ++v) {
        sums[v] = _mm256_add_epi16(sums[v], sixteen_samples(source + j * width + x0 + 16 * v));
      }
    }
    for (std::size_t y = 0; y < height; ++y) {
      const std::size_t lo = y >= radius ? y - radius : 0;
      const std::size_t hi = y + radius < height ? y + radius : height - 1;
      const LaneDivisor divisor = lane_divisor(quotients.by_count[hi - lo + 1]);
      for (std::size_t v = 0; v < vectors; ++v) {
        store_bytes(target + y * width + x0 + 16 * v, divide_lanes(sums[v], divisor));
      }
      if (y + radius + 1 < height) {
        const std::uint8_t* entering = source + (y + radius + 1) * width + x0;
        for (std::size_t v = 0; v < vectors; ++v) {
          sums[v] = _mm256_add_epi16(sums[v], sixteen_samples(entering + 16 * v));
        }
      }
      if (y >= radius) {
        const std::uint8_t* leaving = source + (y - radius) * width + x0;
        for (std::size_t v = 0; v < vectors; ++v) {
          sums[v] = _mm256_sub_epi16(sums[v], sixteen_samples(leaving + 16 * v));
        }
      }
    }
  }
  // The last few columns one at a time.
  for (std::size_t x = vector_columns; x < width; ++x) {
    std::uint32_t sum = 0;
    for (std::size_t j = 0; j <= radius; ++j) sum += source[j * width + x];
    for (std::size_t y = 0; y < height; ++y) {
      target[y * width + x] = clipped_mean(sum, y, height, radius, quotients);
      if (y + radius + 1 < height) sum += source[(y + radius + 1) * width + x];
      if (y >= radius) sum -= source[(y - radius) * width + x];
    }
  }
}
