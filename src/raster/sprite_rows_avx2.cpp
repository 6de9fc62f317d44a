// The sprite row loops for AVX2: eight frame pixels per step, every value computed with
// the operations of the scalar rule in the same order (this file is built without FMA),
// mask bytes and texels fetched by plain loads (gathers only at the bitmap's edges), and
// only the pixels the rule changes given new words. Besides its own lane helpers it calls nothing
// inline from other headers, so no AVX2 copy of shared code can reach processors without
// it.
#include <immintrin.h>

#include <cstdint>

#include "raster/pixel_lanes_avx2.h"
#include "raster/sprite_rows.h"

namespace {

constexpr int LANES = 8;

// Eight consecutive pixels of a row: their mapped u and v, and which of them the rule
// visits at all (u in [-1, wf], v in [-1, hf]; a NaN never is, and the rule's pixel
// tests leave such a pixel alone too).
struct Samples {
  __m256 u;
  __m256 v;
  __m256i visited;
};

struct Coordinates {
  __m256 u;
  __m256 v;
};

Coordinates map_coordinates(const SpriteMapping& mapping, const SpriteRow& row, std::int64_t x) {
  const __m256i columns = _mm256_add_epi32(_mm256_set1_epi32(static_cast<std::int32_t>(x)),
                                           _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  const __m256 centre = _mm256_add_ps(_mm256_cvtepi32_ps(columns), _mm256_set1_ps(0.5f));
  const __m256 dx = _mm256_sub_ps(centre, _mm256_set1_ps(mapping.cx));
  const __m256 u = _mm256_add_ps(
      _mm256_mul_ps(
          _mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(mapping.cs), dx), _mm256_set1_ps(row.dy_sn)),
          _mm256_set1_ps(mapping.inv)),
      _mm256_set1_ps(mapping.half_width));
  const __m256 v = _mm256_add_ps(
      _mm256_mul_ps(
          _mm256_sub_ps(_mm256_set1_ps(row.dy_cs), _mm256_mul_ps(dx, _mm256_set1_ps(mapping.sn))),
          _mm256_set1_ps(mapping.inv)),
      _mm256_set1_ps(mapping.half_height));
  return {u, v};
}

Samples visited_samples(const SpriteMapping& mapping, Coordinates coordinates, __m256i in_row) {
  const __m256 u = coordinates.u;
  const __m256 v = coordinates.v;
  const __m256 minus_one = _mm256_set1_ps(-1.0f);
  const __m256 inside =
      _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(u, minus_one, _CMP_GE_OQ),
                                  _mm256_cmp_ps(u, _mm256_set1_ps(mapping.wf), _CMP_LE_OQ)),
                    _mm256_and_ps(_mm256_cmp_ps(v, minus_one, _CMP_GE_OQ),
                                  _mm256_cmp_ps(v, _mm256_set1_ps(mapping.hf), _CMP_LE_OQ)));
  return {u, v, _mm256_and_si256(_mm256_castps_si256(inside), in_row)};
}

Samples map_samples(const SpriteMapping& mapping, const SpriteRow& row, std::int64_t x,
                    __m256i in_row) {
  return visited_samples(mapping, map_coordinates(mapping, row, x), in_row);
}

// All lanes on for a whole step, the first `count` for the row's last, shorter one.
__m256i lanes_before(std::int64_t count) {
  return _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<std::int32_t>(count)),
                            _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// The nearest integer, halves away from zero, of values in [-2, 2^31): adding the float
// just below a half, with the value's sign, and truncating gives exactly that (checked
// for every float in the range).
__m256i rounded_index(__m256 value) {
  const __m256 sign = _mm256_and_ps(value, _mm256_set1_ps(-0.0f));
  const __m256 offset = _mm256_or_ps(sign, _mm256_set1_ps(0x1.fffffep-2f));
  return _mm256_cvttps_epi32(_mm256_add_ps(value, offset));
}

// Packs channels already known to lie in [0, 255], which truncate as the rule's clamp
// would leave them.
__m256i pack_in_range(__m256 red, __m256 green, __m256 blue) {
  return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(_mm256_cvttps_epi32(red), 16),
                                         _mm256_slli_epi32(_mm256_cvttps_epi32(green), 8)),
                         _mm256_cvttps_epi32(blue));
}

__m256i load_pixels(const std::uint32_t* pixels, __m256i in_row, bool whole) {
  const auto* address = reinterpret_cast<const __m256i*>(pixels);
  if (whole) return _mm256_loadu_si256(address);
  return _mm256_maskload_epi32(reinterpret_cast<const int*>(pixels), in_row);
}

// Only the lanes in `changed` take their new word. In a whole step the others get back
// the word just read from them: a blend and a plain store cost a few cycles where a
// masked store costs a dozen on some processors (AMD's Zen splits it into 42 parts). No
// other thread writes these pixels meanwhile, as bands are made of whole rows. The lanes
// beyond the row in its last, shorter step must not be touched at all, so that step keeps
// the masked store.
void store_pixels(std::uint32_t* pixels, __m256i old_words, __m256i new_words, __m256i changed,
                  bool whole) {
  if (whole) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels),
                        _mm256_blendv_epi8(old_words, new_words, changed));
    return;
  }
  _mm256_maskstore_epi32(reinterpret_cast<int*>(pixels), changed, new_words);
}

// The lanes where 0 <= column < limit, for columns held as 32-bit integers.
__m256i within(__m256i index, __m256i limit) {
  return _mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), index),
                             _mm256_cmpgt_epi32(limit, index));
}

// Asks for the cache line holding the byte `offset` bytes on from `base`. Only a hint:
// the address is never read, so it may lie outside the bitmap. Always built in where it
// is used: left as a call, the compiler takes it for a function without effects and
// drops the calls altogether.
[[gnu::always_inline]] inline void prefetch(const std::uint8_t* base, std::int64_t offset) {
  const auto address = reinterpret_cast<std::uintptr_t>(base) + static_cast<std::uintptr_t>(offset);
  _mm_prefetch(reinterpret_cast<const char*>(address), _MM_HINT_T0);
}

// Makes the compiler read the array's values back from memory instead of extracting them
// from the vector register just stored there: plain loads use the load units, where each
// extraction takes a turn on the two vector units that also move every value between
// general and vector registers, the busiest units of these loops.
template <typename Array>
[[gnu::always_inline]] inline void read_back_from_memory(Array& array) {
  asm volatile("" : "+m"(array));
}

// The texel words of the four bilinear taps of eight samples, in tap order.
struct FourTaps {
  __m256i tap[4];
};

// The lanes whose rows further down are asked for ahead of time (a plain array, not
// a braced list, so no library template is instantiated in this file).
constexpr int PREFETCH_LANES[] = {0, LANES - 1};

// The four taps of eight samples whose top-left texels are at `top_left`, all inside
// the bitmap: each sample's two texels of a row are one 64-bit load.
[[gnu::always_inline]] inline void read_inner_taps(const SpriteBitmap& bitmap,
                                                   const std::int32_t* index, FourTaps& taps) {
  const std::uint8_t* texels = bitmap.pixels;
  const std::uint64_t row_bytes = bitmap.width * 4;
  // Eight samples span one or two cache lines of each of their two bitmap rows; the same
  // rows a little further down are asked for now.
  for (const int lane : PREFETCH_LANES) {
    const std::int64_t ahead = (std::int64_t{index[lane]} + bitmap.rows_ahead) * 4;
    prefetch(texels, ahead);
    prefetch(texels + row_bytes, ahead);
  }
  // Each sample's two texels of a row are one 64-bit load; lanes 0, 1 and 4, 5 share a
  // register, as do 2, 3 and 6, 7, which one shuffle splits into left and right texels in
  // lane order.
  const auto pairs_of = [&](std::uint64_t offset, int first, int second) {
    const auto* one = texels + static_cast<std::uint64_t>(index[first]) * 4 + offset;
    const auto* other = texels + static_cast<std::uint64_t>(index[second]) * 4 + offset;
    return _mm_castpd_si128(
        _mm_loadh_pd(_mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(one))),
                     reinterpret_cast<const double*>(other)));
  };
  const auto split = [&](std::uint64_t offset, __m256i& left, __m256i& right) {
    const __m256 low =
        _mm256_castsi256_ps(_mm256_set_m128i(pairs_of(offset, 4, 5), pairs_of(offset, 0, 1)));
    const __m256 high =
        _mm256_castsi256_ps(_mm256_set_m128i(pairs_of(offset, 6, 7), pairs_of(offset, 2, 3)));
    left = _mm256_castps_si256(_mm256_shuffle_ps(low, high, 0x88));
    right = _mm256_castps_si256(_mm256_shuffle_ps(low, high, 0xDD));
  };
  split(0, taps.tap[0], taps.tap[1]);
  split(row_bytes, taps.tap[2], taps.tap[3]);
}

[[gnu::always_inline]] inline FourTaps inner_taps(const SpriteBitmap& bitmap, __m256i top_left) {
  alignas(32) std::int32_t index[LANES];
  _mm256_store_si256(reinterpret_cast<__m256i*>(index), top_left);
  read_back_from_memory(index);
  FourTaps taps;
  read_inner_taps(bitmap, index, taps);
  return taps;
}

// The byte `shift` bits up in each word, as a float: the same value as channel(), in one
// integer step instead of two (the top byte needs no mask, the others one shuffle).
__m256 byte_lane(__m256i words, int shift) {
  switch (shift) {
    case 24:
      return _mm256_cvtepi32_ps(_mm256_srli_epi32(words, 24));
    case 16:
      return _mm256_cvtepi32_ps(_mm256_shuffle_epi8(
          words, _mm256_setr_epi8(2, -1, -1, -1, 6, -1, -1, -1, 10, -1, -1, -1, 14, -1, -1, -1, 2,
                                  -1, -1, -1, 6, -1, -1, -1, 10, -1, -1, -1, 14, -1, -1, -1)));
    case 8:
      return _mm256_cvtepi32_ps(_mm256_shuffle_epi8(
          words, _mm256_setr_epi8(1, -1, -1, -1, 5, -1, -1, -1, 9, -1, -1, -1, 13, -1, -1, -1, 1,
                                  -1, -1, -1, 5, -1, -1, -1, 9, -1, -1, -1, 13, -1, -1, -1)));
    default:
      return channel(words, shift);
  }
}

// Sum over the four taps of one byte times the tap's weight, in tap order. Every term is
// at least +0, so the rule's start from +0 adds nothing to the first one.
__m256 tap_sum(const FourTaps& taps, const __m256 (&weights)[4], int shift) {
  __m256 sum = _mm256_mul_ps(byte_lane(taps.tap[0], shift), weights[0]);
  for (int tap = 1; tap < 4; ++tap) {
    sum = _mm256_add_ps(sum, _mm256_mul_ps(byte_lane(taps.tap[tap], shift), weights[tap]));
  }
  return sum;
}

// The mask bytes at eight offsets, gathered in a general register: the offsets go through
// memory and the bytes are shifted into place by the integer units, which leaves the
// few vector units that move values between general and vector registers free (they
// were the bottleneck when each offset was extracted and each byte inserted there).
std::uint64_t gathered_bytes(const std::uint8_t* mask, const std::int32_t* offsets,
                             std::int64_t rows_ahead) {
  prefetch(mask, std::int64_t{offsets[0]} + rows_ahead);
  prefetch(mask, std::int64_t{offsets[LANES - 1]} + rows_ahead);
  std::uint64_t bytes = 0;
  for (int lane = 0; lane < LANES; ++lane) {
    bytes |= std::uint64_t{mask[offsets[lane]]} << (8 * lane);
  }
  return bytes;
}

__m128i mask_bytes(const std::uint8_t* mask, __m256i index, std::int64_t rows_ahead) {
  alignas(32) std::int32_t offsets[LANES];
  _mm256_store_si256(reinterpret_cast<__m256i*>(offsets), index);
  read_back_from_memory(offsets);
  return _mm_cvtsi64_si128(static_cast<long long>(gathered_bytes(mask, offsets, rows_ahead)));
}

// Steps per chunk of a row. The row loops take a chunk through each stage of the work in
// turn (the samples' coordinates for all its steps, then their lookups, and so on),
// keeping what one stage hands the next in small arrays. Done step by step, each step
// was one long chain of dependent operations, and the processor, which can only look
// so far ahead, spent most of its time waiting on it; the stages' short steps are
// independent of one another, and it overlaps many of them: about a quarter less time
// per pass, with the same operations on the same values.
constexpr int CHUNK_STEPS = 32;

// The whole steps of the chunk that starts at x, in a row that ends at last.
std::int64_t steps_in_chunk(std::int64_t x, std::int64_t last) {
  const std::int64_t whole_steps = (last - x) / LANES;
  return whole_steps < CHUNK_STEPS ? whole_steps : CHUNK_STEPS;
}

// The first stage of either pass: the coordinates of every step of the chunk at x.
[[gnu::always_inline]] inline void map_chunk(const SpriteMapping& mapping, const SpriteRow& row,
                                             std::int64_t x, std::int64_t steps,
                                             Coordinates* coordinates) {
  for (std::int64_t step = 0; step < steps; ++step) {
    coordinates[step] = map_coordinates(mapping, row, x + step * LANES);
  }
}

// Asks for the frame's rows further down at the step at x, which later rows of the pass
// will blend into.
[[gnu::always_inline]] inline void prefetch_rows_below(const SpriteRow& row, std::int64_t x) {
  prefetch(reinterpret_cast<const std::uint8_t*>(row.pixels), (x + row.frame_ahead) * 4);
}

// Where each lane of the step at x reads the mask, and which lanes read it at all: the
// others are left alone.
struct MaskLookup {
  __m256i index;
  __m256i read;
};

[[gnu::always_inline]] inline MaskLookup shade_lookup(const Samples& samples,
                                                      const SpriteBitmap& bitmap) {
  const __m256i none = _mm256_setzero_si256();
  if (_mm256_testz_si256(samples.visited, samples.visited)) return {none, none};
  // Visited samples lie in [-1, width] x [-1, height], where the rounded indices fit.
  const __m256i column = rounded_index(samples.u);
  const __m256i row_index = rounded_index(samples.v);
  const __m256i read = _mm256_and_si256(
      samples.visited,
      _mm256_and_si256(
          within(column, _mm256_set1_epi32(static_cast<std::int32_t>(bitmap.width))),
          within(row_index, _mm256_set1_epi32(static_cast<std::int32_t>(bitmap.height)))));
  if (_mm256_testz_si256(read, read)) return {none, none};
  // Lanes not read point at byte 0, whose value is cleared afterwards.
  const __m256i index = _mm256_and_si256(
      _mm256_add_epi32(
          _mm256_mullo_epi32(row_index, _mm256_set1_epi32(static_cast<std::int32_t>(bitmap.width))),
          column),
      read);
  return {index, read};
}

// The lanes' 32-bit masks as eight bytes, 0xFF or 0, in lane order.
[[gnu::always_inline]] inline std::uint64_t lane_bytes(__m256i lanes) {
  const __m256i words = _mm256_packs_epi32(lanes, lanes);
  const __m256i bytes = _mm256_packs_epi16(words, words);
  return static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm256_castsi256_si128(
      _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 0, 0, 0, 0, 0, 0)))));
}

// The mask byte of each lane of the step at x, 0 for lanes the rule leaves alone.
[[gnu::always_inline]] inline __m256i shade_mask(const SpriteRow& row, const SpriteMapping& mapping,
                                                 const SpriteBitmap& bitmap, std::int64_t x,
                                                 __m256i in_row) {
  const MaskLookup lookup = shade_lookup(map_samples(mapping, row, x, in_row), bitmap);
  return _mm256_and_si256(
      _mm256_cvtepu8_epi32(mask_bytes(bitmap.shadow_mask, lookup.index, bitmap.rows_ahead)),
      lookup.read);
}

// Blends the pixels of the step at x whose mask byte m is above 0.
[[gnu::always_inline]] inline void shade_blend(const SpriteRow& row, const SpriteBitmap& bitmap,
                                               std::int64_t x, __m256i m, __m256i in_row,
                                               bool whole, bool target_in_range) {
  // (m / 255) x 0.55 is above 0 exactly when m is, and never above 0.55, so the rule's
  // cap at 1 never applies.
  const __m256i changed =
      _mm256_andnot_si256(_mm256_cmpeq_epi32(m, _mm256_setzero_si256()), in_row);
  if (_mm256_testz_si256(changed, changed)) return;
  const __m256 a = _mm256_mul_ps(_mm256_div_ps(_mm256_cvtepi32_ps(m), _mm256_set1_ps(255.0f)),
                                 _mm256_set1_ps(SHADOW_STRENGTH));
  std::uint32_t* pixels = row.pixels + x;
  const __m256i old_words = load_pixels(pixels, in_row, whole);
  const __m256 r = byte_lane(old_words, 16);
  const __m256 g = byte_lane(old_words, 8);
  const __m256 b = channel(old_words, 0);
  const Colour& target = bitmap.glow_colour;
  const __m256 red =
      _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(_mm256_set1_ps(target.red), r), a), r);
  const __m256 green =
      _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(_mm256_set1_ps(target.green), g), a), g);
  const __m256 blue =
      _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(_mm256_set1_ps(target.blue), b), a), b);
  store_pixels(pixels, old_words,
               target_in_range ? pack_in_range(red, green, blue) : pack(red, green, blue), changed,
               whole);
}

// What the picture gives the pixels of one step: which of them change, and for those
// the premultiplied sums and the share of the old colour that stays.
struct CompositeSums {
  __m256i changed;
  __m256 red;
  __m256 green;
  __m256 blue;
  __m256 keep;
};

// The weights of the visited samples' four bilinear taps, into weights, and the taps
// themselves, into taps (both left alone when no sample is visited); gives the visited
// lanes. Given inner_index, a step whose taps all lie inside the bitmap leaves their
// reading to a later stage: the top-left texels' offsets go there, and taps is left
// alone. inner_index[0] is -1 otherwise (an offset is never negative).
[[gnu::always_inline]] inline __m256i sample_taps(const Samples& samples,
                                                  const SpriteBitmap& bitmap, FourTaps& taps,
                                                  __m256 (&weights)[4],
                                                  std::int32_t* inner_index = nullptr) {
  if (inner_index != nullptr) inner_index[0] = -1;
  if (_mm256_testz_si256(samples.visited, samples.visited)) return samples.visited;
  const __m256 fu = _mm256_floor_ps(samples.u);
  const __m256 fv = _mm256_floor_ps(samples.v);
  const __m256 fx = _mm256_sub_ps(samples.u, fu);
  const __m256 fy = _mm256_sub_ps(samples.v, fv);
  const __m256 one = _mm256_set1_ps(1.0f);
  const __m256 left_weight = _mm256_sub_ps(one, fx);
  const __m256 top_weight = _mm256_sub_ps(one, fy);
  weights[0] = _mm256_mul_ps(left_weight, top_weight);
  weights[1] = _mm256_mul_ps(fx, top_weight);
  weights[2] = _mm256_mul_ps(left_weight, fy);
  weights[3] = _mm256_mul_ps(fx, fy);
  // Taps outside the bitmap are not read and count as transparent texels (all bytes 0);
  // a tap of weight 0 inside it adds exactly +0 to sums of nonnegative terms, just as
  // leaving it out does.
  const __m256i column = _mm256_and_si256(_mm256_cvttps_epi32(fu), samples.visited);
  const __m256i row_index = _mm256_and_si256(_mm256_cvttps_epi32(fv), samples.visited);
  const __m256i one_i = _mm256_set1_epi32(1);
  const __m256i width = _mm256_set1_epi32(static_cast<std::int32_t>(bitmap.width));
  const __m256i height = _mm256_set1_epi32(static_cast<std::int32_t>(bitmap.height));
  const __m256i next_column = _mm256_add_epi32(column, one_i);
  const __m256i next_row = _mm256_add_epi32(row_index, one_i);
  const __m256i left_in = _mm256_and_si256(within(column, width), samples.visited);
  const __m256i right_in = _mm256_and_si256(within(next_column, width), samples.visited);
  const __m256i top_in = within(row_index, height);
  const __m256i bottom_in = within(next_row, height);
  const __m256i top_left = _mm256_add_epi32(_mm256_mullo_epi32(row_index, width), column);
  const __m256i bottom_left = _mm256_add_epi32(top_left, width);
  // When every visited sample has all four taps inside the bitmap (lanes not visited
  // point at texel 0 and are not written), adjacent texel pairs are read with plain
  // loads, which are much cheaper than gathers here.
  const __m256i all_inside =
      _mm256_and_si256(_mm256_and_si256(left_in, right_in), _mm256_and_si256(top_in, bottom_in));
  if (_mm256_testc_si256(all_inside, samples.visited)) {
    if (inner_index != nullptr) {
      _mm256_store_si256(reinterpret_cast<__m256i*>(inner_index), top_left);
      return samples.visited;
    }
    taps = inner_taps(bitmap, top_left);
  } else {
    const auto* texels = reinterpret_cast<const int*>(bitmap.pixels);
    const __m256i zero_i = _mm256_setzero_si256();
    taps = {{
        _mm256_mask_i32gather_epi32(zero_i, texels, top_left, _mm256_and_si256(top_in, left_in), 4),
        _mm256_mask_i32gather_epi32(zero_i, texels, _mm256_add_epi32(top_left, one_i),
                                    _mm256_and_si256(top_in, right_in), 4),
        _mm256_mask_i32gather_epi32(zero_i, texels, bottom_left,
                                    _mm256_and_si256(bottom_in, left_in), 4),
        _mm256_mask_i32gather_epi32(zero_i, texels, _mm256_add_epi32(bottom_left, one_i),
                                    _mm256_and_si256(bottom_in, right_in), 4),
    }};
  }
  return samples.visited;
}

// What the taps give the visited lanes.
[[gnu::always_inline]] inline CompositeSums composite_sums(__m256i visited, const FourTaps& taps,
                                                           const __m256 (&weights)[4]) {
  CompositeSums result;
  result.changed = _mm256_setzero_si256();
  if (_mm256_testz_si256(visited, visited)) return result;
  // Alpha first: most samples around a picture are transparent and end here.
  const __m256 sum_alpha = tap_sum(taps, weights, 24);
  result.changed = _mm256_and_si256(
      visited,
      _mm256_castps_si256(_mm256_cmp_ps(sum_alpha, _mm256_set1_ps(MIN_SPRITE_ALPHA), _CMP_GT_OQ)));
  if (_mm256_testz_si256(result.changed, result.changed)) return result;
  result.red = tap_sum(taps, weights, 0);
  result.green = tap_sum(taps, weights, 8);
  result.blue = tap_sum(taps, weights, 16);
  result.keep =
      _mm256_sub_ps(_mm256_set1_ps(1.0f), _mm256_div_ps(sum_alpha, _mm256_set1_ps(255.0f)));
  return result;
}

// Composites the pixels of the step at x that the sums change.
[[gnu::always_inline]] inline void composite_blend(const SpriteRow& row, std::int64_t x,
                                                   const CompositeSums& sums, __m256i in_row,
                                                   bool whole) {
  std::uint32_t* pixels = row.pixels + x;
  const __m256i old_words = load_pixels(pixels, in_row, whole);
  const __m256 red = _mm256_add_ps(sums.red, _mm256_mul_ps(byte_lane(old_words, 16), sums.keep));
  const __m256 green = _mm256_add_ps(sums.green, _mm256_mul_ps(byte_lane(old_words, 8), sums.keep));
  const __m256 blue = _mm256_add_ps(sums.blue, _mm256_mul_ps(channel(old_words, 0), sums.keep));
  store_pixels(pixels, old_words, pack(red, green, blue), sums.changed, whole);
}

[[gnu::always_inline]] inline void composite_step(const SpriteRow& row,
                                                  const SpriteMapping& mapping,
                                                  const SpriteBitmap& bitmap, std::int64_t x,
                                                  __m256i in_row, bool whole) {
  prefetch_rows_below(row, x);
  FourTaps taps;
  __m256 weights[4];
  const __m256i visited = sample_taps(map_samples(mapping, row, x, in_row), bitmap, taps, weights);
  const CompositeSums sums = composite_sums(visited, taps, weights);
  if (_mm256_testz_si256(sums.changed, sums.changed)) return;
  composite_blend(row, x, sums, in_row, whole);
}

}  // namespace

// The row loops work on their own copies of the row, the mapping and the bitmap: the
// compiler then knows that the pixels they store cannot change them, and keeps their
// values in registers across the whole row instead of loading them again every step.
void shade_row_avx2(const SpriteRow& row_in, const SpriteMapping& mapping_in,
                    const SpriteBitmap& bitmap_in) {
  const SpriteRow row = row_in;
  const SpriteMapping mapping = mapping_in;
  const SpriteBitmap bitmap = bitmap_in;
  const bool target_in_range = bitmap.glow_colour_in_range;
  const __m256i all = _mm256_set1_epi32(-1);
  // What each stage of a chunk hands the next: coordinates, mask offsets with the lanes
  // that read them, mask bytes.
  Coordinates coordinates[CHUNK_STEPS];
  alignas(32) std::int32_t indices[CHUNK_STEPS][LANES];
  std::uint64_t reads[CHUNK_STEPS];
  std::uint64_t masks[CHUNK_STEPS];
  std::int64_t x = row.first;
  while (x + LANES <= row.last) {
    const std::int64_t steps = steps_in_chunk(x, row.last);
    map_chunk(mapping, row, x, steps, coordinates);
    for (std::int64_t step = 0; step < steps; ++step) {
      prefetch_rows_below(row, x + step * LANES);
      const MaskLookup lookup =
          shade_lookup(visited_samples(mapping, coordinates[step], all), bitmap);
      _mm256_store_si256(reinterpret_cast<__m256i*>(indices[step]), lookup.index);
      reads[step] = lane_bytes(lookup.read);
    }
    for (std::int64_t step = 0; step < steps; ++step) {
      masks[step] =
          gathered_bytes(bitmap.shadow_mask, indices[step], bitmap.rows_ahead) & reads[step];
    }
    for (std::int64_t step = 0; step < steps; ++step) {
      const __m256i m =
          _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(masks[step])));
      shade_blend(row, bitmap, x + step * LANES, m, all, true, target_in_range);
    }
    x += steps * LANES;
  }
  if (x < row.last) {
    const __m256i in_row = lanes_before(row.last - x);
    prefetch_rows_below(row, x);
    shade_blend(row, bitmap, x, shade_mask(row, mapping, bitmap, x, in_row), in_row, false,
                target_in_range);
  }
}

void composite_row_avx2(const SpriteRow& row_in, const SpriteMapping& mapping_in,
                        const SpriteBitmap& bitmap_in) {
  const SpriteRow row = row_in;
  const SpriteMapping mapping = mapping_in;
  const SpriteBitmap bitmap = bitmap_in;
  const __m256i all = _mm256_set1_epi32(-1);
  // What each stage of a chunk hands the next: coordinates, the taps and their weights,
  // the picture's sums.
  Coordinates coordinates[CHUNK_STEPS];
  __m256i visited[CHUNK_STEPS];
  FourTaps taps[CHUNK_STEPS];
  __m256 weights[CHUNK_STEPS][4];
  alignas(32) std::int32_t inner_index[CHUNK_STEPS][LANES];
  CompositeSums sums[CHUNK_STEPS];
  std::int64_t x = row.first;
  while (x + LANES <= row.last) {
    const std::int64_t steps = steps_in_chunk(x, row.last);
    map_chunk(mapping, row, x, steps, coordinates);
    for (std::int64_t step = 0; step < steps; ++step) {
      prefetch_rows_below(row, x + step * LANES);
      visited[step] = sample_taps(visited_samples(mapping, coordinates[step], all), bitmap,
                                  taps[step], weights[step], inner_index[step]);
    }
    for (std::int64_t step = 0; step < steps; ++step) {
      if (inner_index[step][0] >= 0) read_inner_taps(bitmap, inner_index[step], taps[step]);
    }
    for (std::int64_t step = 0; step < steps; ++step) {
      sums[step] = composite_sums(visited[step], taps[step], weights[step]);
    }
    for (std::int64_t step = 0; step < steps; ++step) {
      if (_mm256_testz_si256(sums[step].changed, sums[step].changed)) continue;
      composite_blend(row, x + step * LANES, sums[step], all, true);
    }
    x += steps * LANES;
  }
  if (x < row.last) composite_step(row, mapping, bitmap, x, lanes_before(row.last - x), false);
}
