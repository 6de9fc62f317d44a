// The sprite row loops for AVX-512: sixteen frame pixels per step, every value computed
// with the operations of the scalar rule in the same order (this file is built without
// FMA), lanes chosen by mask registers, and only the pixels the rule changes written.
// Besides its own lane helpers it calls nothing inline from other headers, so no AVX-512
// copy of shared code can reach processors without it.

// GCC 12's AVX-512 intrinsics fill their unused operands from deliberately undefined
// registers, which its own uninitialised-use warnings then report.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>

#include <cstdint>

#include "raster/pixel_lanes_avx512.h"
#include "raster/sprite_rows.h"

namespace {

constexpr int LANES = 16;
constexpr __mmask16 ALL_LANES = 0xFFFF;

// Sixteen consecutive pixels of a row: their mapped u and v, and which of them the rule
// visits at all (u in [-1, wf], v in [-1, hf]; a NaN never is, and the rule's pixel
// tests leave such a pixel alone too).
struct Samples {
  __m512 u;
  __m512 v;
  __mmask16 visited;
};

Samples map_samples(const SpriteMapping& mapping, const SpriteRow& row, std::int64_t x,
                    __mmask16 in_row) {
  const __m512i columns =
      _mm512_add_epi32(_mm512_set1_epi32(static_cast<std::int32_t>(x)),
                       _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
  const __m512 centre = _mm512_add_ps(_mm512_cvtepi32_ps(columns), _mm512_set1_ps(0.5f));
  const __m512 dx = _mm512_sub_ps(centre, _mm512_set1_ps(mapping.cx));
  const __m512 u = _mm512_add_ps(
      _mm512_mul_ps(
          _mm512_add_ps(_mm512_mul_ps(_mm512_set1_ps(mapping.cs), dx), _mm512_set1_ps(row.dy_sn)),
          _mm512_set1_ps(mapping.inv)),
      _mm512_set1_ps(mapping.half_width));
  const __m512 v = _mm512_add_ps(
      _mm512_mul_ps(
          _mm512_sub_ps(_mm512_set1_ps(row.dy_cs), _mm512_mul_ps(dx, _mm512_set1_ps(mapping.sn))),
          _mm512_set1_ps(mapping.inv)),
      _mm512_set1_ps(mapping.half_height));
  const __m512 minus_one = _mm512_set1_ps(-1.0f);
  __mmask16 visited = _mm512_mask_cmp_ps_mask(in_row, u, minus_one, _CMP_GE_OQ);
  visited = _mm512_mask_cmp_ps_mask(visited, u, _mm512_set1_ps(mapping.wf), _CMP_LE_OQ);
  visited = _mm512_mask_cmp_ps_mask(visited, v, minus_one, _CMP_GE_OQ);
  visited = _mm512_mask_cmp_ps_mask(visited, v, _mm512_set1_ps(mapping.hf), _CMP_LE_OQ);
  return {u, v, visited};
}

// Bytes of every 32-bit word as floats: one byte shuffle for the middle bytes.
__m512 low_byte(__m512i words) {
  return _mm512_cvtepi32_ps(_mm512_and_si512(words, _mm512_set1_epi32(255)));
}
__m512 top_byte(__m512i words) {
  return _mm512_cvtepi32_ps(_mm512_srli_epi32(words, 24));
}
__m512 middle_byte(__m512i words, __m512i select) {
  return _mm512_cvtepi32_ps(_mm512_shuffle_epi8(words, select));
}
// Byte shuffle controls that keep byte 1 or byte 2 of each word as its low byte; the
// shuffle indexes within 16-byte blocks, and an index with the top bit set gives 0.
__m512i byte_select(std::int32_t byte) {
  const auto word = [byte](std::int32_t position) {
    return static_cast<std::int32_t>(0x80808000u) | (4 * position + byte);
  };
  const __m128i block = _mm_setr_epi32(word(0), word(1), word(2), word(3));
  return _mm512_broadcast_i32x4(block);
}

// The row's words under the lanes; a whole step is one plain load, which is cheaper
// than a masked one.
__m512i load_pixels(const std::uint32_t* pixels, __mmask16 in_row) {
  if (in_row == ALL_LANES) return _mm512_loadu_si512(pixels);
  return _mm512_maskz_loadu_epi32(in_row, pixels);
}

// The nearest integer, halves away from zero, of values in [-2, 2^31): adding the float
// just below a half, with the value's sign, and truncating gives exactly that (checked
// for every float in the range).
__m512i rounded_index(__m512 value) {
  const __m512i sign = _mm512_set1_epi32(static_cast<std::int32_t>(0x80000000u));
  // 0xEA: (sign bit of value) | just_below_half.
  const __m512 offset = _mm512_castsi512_ps(_mm512_ternarylogic_epi32(
      _mm512_castps_si512(value), sign, _mm512_castps_si512(_mm512_set1_ps(0x1.fffffep-2f)), 0xEA));
  return _mm512_cvttps_epi32(_mm512_add_ps(value, offset));
}

// Packs channels already known to lie in [0, 255], which truncate as the rule's clamp
// would leave them.
__m512i pack_in_range(__m512 red, __m512 green, __m512 blue) {
  return _mm512_ternarylogic_epi32(_mm512_slli_epi32(_mm512_cvttps_epi32(red), 16),
                                   _mm512_slli_epi32(_mm512_cvttps_epi32(green), 8),
                                   _mm512_cvttps_epi32(blue), 0xFE);
}

// Asks for the cache line holding the byte `offset` bytes on from `base`. Only a hint:
// the address is never read, so it may lie outside the bitmap. Always built in where it
// is used: left as a call, the compiler may take it for a function without effects and
// drop the calls altogether.
[[gnu::always_inline]] inline void prefetch(const std::uint8_t* base, std::int64_t offset) {
  const auto address = reinterpret_cast<std::uintptr_t>(base) + static_cast<std::uintptr_t>(offset);
  _mm_prefetch(reinterpret_cast<const char*>(address), _MM_HINT_T0);
}

// Makes the compiler read the array's values back from memory instead of extracting them
// from the vector registers just stored there: plain loads use the load units, where each
// extraction takes a turn on the vector units.
template <typename Array>
[[gnu::always_inline]] inline void read_back_from_memory(Array& array) {
  asm volatile("" : "+m"(array));
}

// The mask bytes at sixteen offsets for a step on its own (the row's last, shorter one):
// plain byte loads, much cheaper than gathers here, inserted straight into two registers
// in two independent chains.
__m128i mask_bytes(const std::uint8_t* mask, __m512i index, std::int64_t rows_ahead) {
  alignas(64) std::int32_t offsets[LANES];
  _mm512_store_si512(offsets, index);
  prefetch(mask, std::int64_t{offsets[0]} + rows_ahead);
  prefetch(mask, std::int64_t{offsets[LANES - 1]} + rows_ahead);
  __m128i low = _mm_cvtsi32_si128(mask[offsets[0]]);
  __m128i high = _mm_cvtsi32_si128(mask[offsets[8]]);
  low = _mm_insert_epi8(low, mask[offsets[1]], 1);
  high = _mm_insert_epi8(high, mask[offsets[9]], 1);
  low = _mm_insert_epi8(low, mask[offsets[2]], 2);
  high = _mm_insert_epi8(high, mask[offsets[10]], 2);
  low = _mm_insert_epi8(low, mask[offsets[3]], 3);
  high = _mm_insert_epi8(high, mask[offsets[11]], 3);
  low = _mm_insert_epi8(low, mask[offsets[4]], 4);
  high = _mm_insert_epi8(high, mask[offsets[12]], 4);
  low = _mm_insert_epi8(low, mask[offsets[5]], 5);
  high = _mm_insert_epi8(high, mask[offsets[13]], 5);
  low = _mm_insert_epi8(low, mask[offsets[6]], 6);
  high = _mm_insert_epi8(high, mask[offsets[14]], 6);
  low = _mm_insert_epi8(low, mask[offsets[7]], 7);
  high = _mm_insert_epi8(high, mask[offsets[15]], 7);
  return _mm_unpacklo_epi64(low, high);
}

// Steps per chunk of a row. The row loops take a chunk through each stage of the work in
// turn (the samples' lookups for all its steps, then their mask bytes, then the blends),
// so that the processor overlaps the short independent steps of a stage instead of
// waiting on one long chain of dependent operations per step.
constexpr int CHUNK_STEPS = 16;

// The whole steps of the chunk that starts at x, in a row that ends at last.
std::int64_t steps_in_chunk(std::int64_t x, std::int64_t last) {
  const std::int64_t whole_steps = (last - x) / LANES;
  return whole_steps < CHUNK_STEPS ? whole_steps : CHUNK_STEPS;
}

// The frame's rows further down at the step at x, which later rows of the pass will
// blend into.
void prefetch_rows_below(const SpriteRow& row, std::int64_t x) {
  prefetch(reinterpret_cast<const std::uint8_t*>(row.pixels), (x + row.frame_ahead) * 4);
}

// Where each lane of a step reads the mask, and which lanes read it at all: the others
// are left alone.
struct MaskLookup {
  __m512i index;
  __mmask16 read;
};

MaskLookup shade_lookup(const Samples& samples, const SpriteBitmap& bitmap) {
  if (samples.visited == 0) return {_mm512_setzero_si512(), 0};
  // Visited samples lie in [-1, width] x [-1, height], where the rounded indices fit;
  // an unsigned comparison puts -1 outside like the rule's test of the rounded value.
  const __m512i column = rounded_index(samples.u);
  const __m512i row_index = rounded_index(samples.v);
  __mmask16 read = _mm512_mask_cmplt_epu32_mask(
      samples.visited, column, _mm512_set1_epi32(static_cast<std::int32_t>(bitmap.width)));
  read = _mm512_mask_cmplt_epu32_mask(read, row_index,
                                      _mm512_set1_epi32(static_cast<std::int32_t>(bitmap.height)));
  // Lanes not read point at byte 0 and are cleared afterwards.
  const __m512i index = _mm512_maskz_add_epi32(
      read,
      _mm512_mullo_epi32(row_index, _mm512_set1_epi32(static_cast<std::int32_t>(bitmap.width))),
      column);
  return {index, read};
}

// The mask byte of each lane read, 0 elsewhere, by plain byte loads.
__m512i read_mask(const SpriteBitmap& bitmap, const MaskLookup& lookup) {
  if (lookup.read == 0) return _mm512_setzero_si512();
  return _mm512_maskz_cvtepu8_epi32(
      lookup.read, mask_bytes(bitmap.shadow_mask, lookup.index, bitmap.rows_ahead));
}

// The same from offsets already in memory, for the steps of a chunk: the bytes are
// gathered in general registers, shifted into place by the integer units, which leaves
// the vector units free for the chunk's other stages (inserting them into vector
// registers took a quarter more time per pass).
__m512i packed_mask(const SpriteBitmap& bitmap, const std::int32_t* offsets, __mmask16 read) {
  if (read == 0) return _mm512_setzero_si512();
  const std::uint8_t* mask = bitmap.shadow_mask;
  prefetch(mask, std::int64_t{offsets[0]} + bitmap.rows_ahead);
  prefetch(mask, std::int64_t{offsets[LANES - 1]} + bitmap.rows_ahead);
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  for (int lane = 0; lane < 8; ++lane) {
    low |= std::uint64_t{mask[offsets[lane]]} << (8 * lane);
    high |= std::uint64_t{mask[offsets[lane + 8]]} << (8 * lane);
  }
  const __m128i bytes = _mm_unpacklo_epi64(_mm_cvtsi64_si128(static_cast<long long>(low)),
                                           _mm_cvtsi64_si128(static_cast<long long>(high)));
  return _mm512_maskz_cvtepu8_epi32(read, bytes);
}

// Blends the pixels of the step at x whose mask byte m is above 0.
void shade_blend(const SpriteRow& row, const SpriteBitmap& bitmap, std::int64_t x, __m512i m,
                 __mmask16 read, __mmask16 in_row, bool target_in_range) {
  // (m / 255) x 0.55 is above 0 exactly when m is, and never above 0.55, so the rule's
  // cap at 1 never applies.
  const __mmask16 changed = _mm512_mask_test_epi32_mask(read, m, m);
  if (changed == 0) return;
  const __m512 a = _mm512_mul_ps(_mm512_div_ps(_mm512_cvtepi32_ps(m), _mm512_set1_ps(255.0f)),
                                 _mm512_set1_ps(SHADOW_STRENGTH));
  std::uint32_t* pixels = row.pixels + x;
  const __m512i old_words = load_pixels(pixels, in_row);
  const __m512 r = middle_byte(old_words, byte_select(2));
  const __m512 g = middle_byte(old_words, byte_select(1));
  const __m512 b = low_byte(old_words);
  const Colour& target = bitmap.glow_colour;
  const __m512 red =
      _mm512_add_ps(_mm512_mul_ps(_mm512_sub_ps(_mm512_set1_ps(target.red), r), a), r);
  const __m512 green =
      _mm512_add_ps(_mm512_mul_ps(_mm512_sub_ps(_mm512_set1_ps(target.green), g), a), g);
  const __m512 blue =
      _mm512_add_ps(_mm512_mul_ps(_mm512_sub_ps(_mm512_set1_ps(target.blue), b), a), b);
  _mm512_mask_storeu_epi32(
      pixels, changed, target_in_range ? pack_in_range(red, green, blue) : pack(red, green, blue));
}

// The texel words of the four bilinear taps of sixteen samples, in tap order.
struct FourTaps {
  __m512i tap[4];
};

// Eight 64-bit texel pairs, those of lanes [first, first + 8), from `texels`.
[[gnu::always_inline]] inline __m512i texel_pairs(const std::uint8_t* texels,
                                                  const std::int32_t* offsets, int first) {
  const auto two = [&](int lane) {
    const __m128i left = _mm_loadl_epi64(
        reinterpret_cast<const __m128i*>(texels + std::int64_t{offsets[first + lane]} * 4));
    return _mm_castpd_si128(_mm_loadh_pd(
        _mm_castsi128_pd(left),
        reinterpret_cast<const double*>(texels + std::int64_t{offsets[first + lane + 1]} * 4)));
  };
  const __m256i low = _mm256_inserti128_si256(_mm256_castsi128_si256(two(0)), two(2), 1);
  const __m256i high = _mm256_inserti128_si256(_mm256_castsi128_si256(two(4)), two(6), 1);
  return _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1);
}

// The lanes whose rows further down are asked for ahead of time (a plain array, not
// a braced list, so no library template is instantiated in this file).
constexpr int PREFETCH_LANES[] = {0, LANES / 2, LANES - 1};

// The four taps of sixteen samples whose top-left texels are at `offsets`, all inside
// the bitmap (lanes not visited point at texel 0, and such a bitmap has two rows and two
// columns): each sample's two texels of a row are one 64-bit load, which is much cheaper
// than gathers here.
[[gnu::always_inline]] inline void read_inner_taps(const SpriteBitmap& bitmap,
                                                   const std::int32_t* offsets, FourTaps& taps) {
  const std::uint8_t* top = bitmap.pixels;
  const std::uint8_t* bottom = top + bitmap.width * 4;
  // Sixteen samples span two or three cache lines of each of their two bitmap rows;
  // the same rows a little further down are asked for now.
  for (const int lane : PREFETCH_LANES) {
    const std::int64_t ahead = (std::int64_t{offsets[lane]} + bitmap.rows_ahead) * 4;
    prefetch(top, ahead);
    prefetch(bottom, ahead);
  }
  const __m512i top_low = texel_pairs(top, offsets, 0);
  const __m512i top_high = texel_pairs(top, offsets, 8);
  const __m512i bottom_low = texel_pairs(bottom, offsets, 0);
  const __m512i bottom_high = texel_pairs(bottom, offsets, 8);
  // The even words of the pairs are the left texels, the odd ones the right.
  const __m512i left = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
  const __m512i right =
      _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
  taps.tap[0] = _mm512_permutex2var_epi32(top_low, left, top_high);
  taps.tap[1] = _mm512_permutex2var_epi32(top_low, right, top_high);
  taps.tap[2] = _mm512_permutex2var_epi32(bottom_low, left, bottom_high);
  taps.tap[3] = _mm512_permutex2var_epi32(bottom_low, right, bottom_high);
}

// Sum over the four taps of one channel times the tap's weight, in tap order. Every term
// is at least +0, so the rule's start from +0 adds nothing to the first one.
template <typename Channel>
[[gnu::always_inline]] inline __m512 tap_sum(const FourTaps& taps, const __m512 (&weights)[4],
                                             Channel channel) {
  __m512 sum = _mm512_mul_ps(channel(taps.tap[0]), weights[0]);
  for (int tap = 1; tap < 4; ++tap) {
    sum = _mm512_add_ps(sum, _mm512_mul_ps(channel(taps.tap[tap]), weights[tap]));
  }
  return sum;
}

// The weights of the visited samples' four bilinear taps, into weights, and the taps
// themselves, into taps (both left alone when no sample is visited); gives the visited
// lanes. Given inner_offsets, a step whose taps all lie inside the bitmap leaves their
// reading to a later stage: the top-left texels' offsets go there, and taps is left
// alone. inner_offsets[0] is -1 otherwise (an offset is never negative).
[[gnu::always_inline]] inline __mmask16 sample_taps(const Samples& samples,
                                                    const SpriteBitmap& bitmap, FourTaps& taps,
                                                    __m512 (&weights)[4],
                                                    std::int32_t* inner_offsets = nullptr) {
  if (inner_offsets != nullptr) inner_offsets[0] = -1;
  const __mmask16 visited = samples.visited;
  if (visited == 0) return visited;
  const __m512 fu = _mm512_roundscale_ps(samples.u, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
  const __m512 fv = _mm512_roundscale_ps(samples.v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
  const __m512 fx = _mm512_sub_ps(samples.u, fu);
  const __m512 fy = _mm512_sub_ps(samples.v, fv);
  const __m512 one = _mm512_set1_ps(1.0f);
  const __m512 left_weight = _mm512_sub_ps(one, fx);
  const __m512 top_weight = _mm512_sub_ps(one, fy);
  weights[0] = _mm512_mul_ps(left_weight, top_weight);
  weights[1] = _mm512_mul_ps(fx, top_weight);
  weights[2] = _mm512_mul_ps(left_weight, fy);
  weights[3] = _mm512_mul_ps(fx, fy);
  // Taps outside the bitmap are not read and count as transparent texels (all bytes 0);
  // a tap of weight 0 inside it adds exactly +0 to sums of nonnegative terms, just as
  // leaving it out does. Unsigned comparisons put negative columns and rows outside.
  const __m512i column = _mm512_maskz_cvttps_epi32(visited, fu);
  const __m512i row_index = _mm512_maskz_cvttps_epi32(visited, fv);
  const __m512i one_i = _mm512_set1_epi32(1);
  const __m512i width = _mm512_set1_epi32(static_cast<std::int32_t>(bitmap.width));
  const __m512i height = _mm512_set1_epi32(static_cast<std::int32_t>(bitmap.height));
  const __m512i next_column = _mm512_add_epi32(column, one_i);
  const __m512i next_row = _mm512_add_epi32(row_index, one_i);
  const __mmask16 left_in = _mm512_mask_cmplt_epu32_mask(visited, column, width);
  const __mmask16 right_in = _mm512_mask_cmplt_epu32_mask(visited, next_column, width);
  const __mmask16 top_in = _mm512_cmplt_epu32_mask(row_index, height);
  const __mmask16 bottom_in = _mm512_cmplt_epu32_mask(next_row, height);
  const __m512i top_left = _mm512_add_epi32(_mm512_mullo_epi32(row_index, width), column);
  if ((left_in & right_in & top_in & bottom_in) == visited) {
    alignas(64) std::int32_t offsets[LANES];
    std::int32_t* const target = inner_offsets != nullptr ? inner_offsets : offsets;
    _mm512_store_si512(target, top_left);
    if (inner_offsets == nullptr) read_inner_taps(bitmap, offsets, taps);
    return visited;
  }
  const std::uint8_t* texels = bitmap.pixels;
  const __m512i zero_i = _mm512_setzero_si512();
  const __m512i bottom_left = _mm512_add_epi32(top_left, width);
  taps.tap[0] = _mm512_mask_i32gather_epi32(zero_i, top_in & left_in, top_left, texels, 4);
  taps.tap[1] = _mm512_mask_i32gather_epi32(zero_i, top_in & right_in,
                                            _mm512_add_epi32(top_left, one_i), texels, 4);
  taps.tap[2] = _mm512_mask_i32gather_epi32(zero_i, bottom_in & left_in, bottom_left, texels, 4);
  taps.tap[3] = _mm512_mask_i32gather_epi32(zero_i, bottom_in & right_in,
                                            _mm512_add_epi32(bottom_left, one_i), texels, 4);
  return visited;
}

// What the picture gives the pixels of one step: which of them change, and for those
// the premultiplied sums and the share of the old colour that stays.
struct CompositeSums {
  __mmask16 changed;
  __m512 red;
  __m512 green;
  __m512 blue;
  __m512 keep;
};

// What the taps give the visited lanes.
[[gnu::always_inline]] inline CompositeSums composite_sums(__mmask16 visited, const FourTaps& taps,
                                                           const __m512 (&weights)[4]) {
  CompositeSums result;
  result.changed = 0;
  if (visited == 0) return result;
  // Alpha first: most samples around a picture are transparent and end here.
  const __m512 sum_alpha = tap_sum(taps, weights, [](__m512i words) { return top_byte(words); });
  result.changed =
      _mm512_mask_cmp_ps_mask(visited, sum_alpha, _mm512_set1_ps(MIN_SPRITE_ALPHA), _CMP_GT_OQ);
  if (result.changed == 0) return result;
  const __m512i second = byte_select(1);
  const __m512i third = byte_select(2);
  result.red = tap_sum(taps, weights, [](__m512i words) { return low_byte(words); });
  result.green = tap_sum(taps, weights, [&](__m512i words) { return middle_byte(words, second); });
  result.blue = tap_sum(taps, weights, [&](__m512i words) { return middle_byte(words, third); });
  result.keep =
      _mm512_sub_ps(_mm512_set1_ps(1.0f), _mm512_div_ps(sum_alpha, _mm512_set1_ps(255.0f)));
  return result;
}

// Composites the pixels of the step at x that the sums change.
[[gnu::always_inline]] inline void composite_blend(const SpriteRow& row, std::int64_t x,
                                                   const CompositeSums& sums, __mmask16 in_row) {
  std::uint32_t* pixels = row.pixels + x;
  const __m512i old_words = load_pixels(pixels, in_row);
  const __m512 red =
      _mm512_add_ps(sums.red, _mm512_mul_ps(middle_byte(old_words, byte_select(2)), sums.keep));
  const __m512 green =
      _mm512_add_ps(sums.green, _mm512_mul_ps(middle_byte(old_words, byte_select(1)), sums.keep));
  const __m512 blue = _mm512_add_ps(sums.blue, _mm512_mul_ps(low_byte(old_words), sums.keep));
  _mm512_mask_storeu_epi32(pixels, sums.changed, pack(red, green, blue));
}

// The first `count` lanes, for the row's last, shorter step.
__mmask16 lanes_before(std::int64_t count) {
  return static_cast<__mmask16>((1u << count) - 1u);
}

}  // namespace

// The row loops work on their own copies of the row, the mapping and the bitmap: the
// compiler then knows that the pixels they store cannot change them, and keeps their
// values in registers across the whole row instead of loading them again every step.
void shade_row_avx512(const SpriteRow& row_in, const SpriteMapping& mapping_in,
                      const SpriteBitmap& bitmap_in) {
  const SpriteRow row = row_in;
  const SpriteMapping mapping = mapping_in;
  const SpriteBitmap bitmap = bitmap_in;
  const bool target_in_range = bitmap.glow_colour_in_range;
  MaskLookup lookups[CHUNK_STEPS];
  alignas(64) std::int32_t offsets[CHUNK_STEPS][LANES];
  __m512i masks[CHUNK_STEPS];
  std::int64_t x = row.first;
  while (x + LANES <= row.last) {
    const std::int64_t steps = steps_in_chunk(x, row.last);
    for (std::int64_t step = 0; step < steps; ++step) {
      prefetch_rows_below(row, x + step * LANES);
      lookups[step] = shade_lookup(map_samples(mapping, row, x + step * LANES, ALL_LANES), bitmap);
      _mm512_store_si512(offsets[step], lookups[step].index);
    }
    read_back_from_memory(offsets);
    for (std::int64_t step = 0; step < steps; ++step) {
      masks[step] = packed_mask(bitmap, offsets[step], lookups[step].read);
    }
    for (std::int64_t step = 0; step < steps; ++step) {
      shade_blend(row, bitmap, x + step * LANES, masks[step], lookups[step].read, ALL_LANES,
                  target_in_range);
    }
    x += steps * LANES;
  }
  if (x < row.last) {
    const __mmask16 in_row = lanes_before(row.last - x);
    prefetch_rows_below(row, x);
    const MaskLookup lookup = shade_lookup(map_samples(mapping, row, x, in_row), bitmap);
    shade_blend(row, bitmap, x, read_mask(bitmap, lookup), lookup.read, in_row, target_in_range);
  }
}

void composite_row_avx512(const SpriteRow& row_in, const SpriteMapping& mapping_in,
                          const SpriteBitmap& bitmap_in) {
  const SpriteRow row = row_in;
  const SpriteMapping mapping = mapping_in;
  const SpriteBitmap bitmap = bitmap_in;
  // What each stage of a chunk hands the next: the visited lanes, the taps and their
  // weights (or the offsets of taps all inside the bitmap, read in a stage of their own),
  // the picture's sums.
  __mmask16 visited[CHUNK_STEPS];
  FourTaps taps[CHUNK_STEPS];
  __m512 weights[CHUNK_STEPS][4];
  alignas(64) std::int32_t inner_offsets[CHUNK_STEPS][LANES];
  CompositeSums sums[CHUNK_STEPS];
  std::int64_t x = row.first;
  while (x + LANES <= row.last) {
    const std::int64_t steps = steps_in_chunk(x, row.last);
    for (std::int64_t step = 0; step < steps; ++step) {
      prefetch_rows_below(row, x + step * LANES);
      visited[step] = sample_taps(map_samples(mapping, row, x + step * LANES, ALL_LANES), bitmap,
                                  taps[step], weights[step], inner_offsets[step]);
    }
    read_back_from_memory(inner_offsets);
    for (std::int64_t step = 0; step < steps; ++step) {
      if (inner_offsets[step][0] >= 0) read_inner_taps(bitmap, inner_offsets[step], taps[step]);
    }
    for (std::int64_t step = 0; step < steps; ++step) {
      sums[step] = composite_sums(visited[step], taps[step], weights[step]);
    }
    for (std::int64_t step = 0; step < steps; ++step) {
      if (sums[step].changed == 0) continue;
      composite_blend(row, x + step * LANES, sums[step], ALL_LANES);
    }
    x += steps * LANES;
  }
  if (x < row.last) {
    const __mmask16 in_row = lanes_before(row.last - x);
    prefetch_rows_below(row, x);
    FourTaps last_taps;
    __m512 last_weights[4];
    const __mmask16 last_visited =
        sample_taps(map_samples(mapping, row, x, in_row), bitmap, last_taps, last_weights);
    const CompositeSums last_sums = composite_sums(last_visited, last_taps, last_weights);
    if (last_sums.changed != 0) composite_blend(row, x, last_sums, in_row);
  }
}
