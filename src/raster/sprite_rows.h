// The inner loops of sprite drawing, one frame row at a time, in a scalar version that
// is the rule and AVX2 and AVX-512 versions that give the same bits. Everything they need comes
// as plain values, so the vector files use nothing inline from elsewhere.
#pragma once

#include <cstdint>

#include "base/colour.h"
#include "raster/pixel_box.h"

// The rule's two constants, the same for every loop: how strongly a full shadow mask
// tints a pixel toward the glow colour, and the filtered alpha at or below which a
// sprite pixel is left alone, so that the faint fringe of the bilinear taps does not
// touch the frame. (Plain constants, not inline ones: the vector files must not hold
// anything the linker could share with scalar code.)
constexpr float SHADOW_STRENGTH = 0.55f;
constexpr float MIN_SPRITE_ALPHA = 0.5f;

// One pass's mapping of frame pixels back into the bitmap: for pixel x of a row with
// dy = (y + 0.5) - cy, dx = (x + 0.5) - cx,
//   u = (cs * dx + dy_sn) * inv + half_width, v = (dy_cs - dx * sn) * inv + half_height,
// where dy_sn = sn * dy and dy_cs = dy * cs belong to the row.
struct SpriteMapping {
  float cx = 0.0f;
  float sn = 0.0f;
  float cs = 0.0f;
  float inv = 0.0f;
  float half_width = 0.0f;
  float half_height = 0.0f;
  float wf = 0.0f;  // bitmap width and height as single precision
  float hf = 0.0f;
};

// u and v of pixel x in a row with the given dy_sn and dy_cs, in the rule's order.
inline float mapped_u(const SpriteMapping& mapping, float dy_sn, std::int64_t x) {
  const float dx = pixel_centre(x) - mapping.cx;
  return (mapping.cs * dx + dy_sn) * mapping.inv + mapping.half_width;
}
inline float mapped_v(const SpriteMapping& mapping, float dy_cs, std::int64_t x) {
  const float dx = pixel_centre(x) - mapping.cx;
  return (dy_cs - dx * mapping.sn) * mapping.inv + mapping.half_height;
}

// The picture as the loops read it.
struct SpriteBitmap {
  const std::uint8_t* pixels = nullptr;  // R G B A, premultiplied
  const std::uint8_t* shadow_mask = nullptr;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  Colour glow_colour;
  // About how many texels further on in the bitmap the samples of a frame row lie a few
  // rows further down. Only a hint: the vector loops ask for those texels ahead of time,
  // as the rows of a turned, reduced picture are far apart in memory.
  std::int64_t rows_ahead = 0;
  // Every channel of the glow colour lies in [0, 255]. Then so does every rounded step
  // of blending a channel in [0, 255] toward it by a fraction of at most 1, and the
  // vector loops can leave out the clamp.
  bool glow_colour_in_range = false;
};

// Frame pixels [first, last) of one row, whose word 0 is row[0].
struct SpriteRow {
  std::uint32_t* pixels = nullptr;
  std::int64_t first = 0;
  std::int64_t last = 0;
  float dy_sn = 0.0f;
  float dy_cs = 0.0f;
  // Words from a pixel to the one a few rows further down, which the vector loops ask
  // for ahead of time (a hint, like SpriteBitmap::rows_ahead).
  std::int64_t frame_ahead = 0;
};

// Shadow pass: nearest mask sample, blended toward the glow colour by (m / 255) x 0.55.
void shade_row_scalar(const SpriteRow& row, const SpriteMapping& mapping,
                      const SpriteBitmap& bitmap);
// Sprite pass: bilinear sample of the premultiplied picture, composited "over".
void composite_row_scalar(const SpriteRow& row, const SpriteMapping& mapping,
                          const SpriteBitmap& bitmap);

// The same for AVX2, called only when the processor has it, for bitmaps of fewer than
// 2^29 pixels, each side under 2^24, and rows whose columns fit 31 bits.
void shade_row_avx2(const SpriteRow& row, const SpriteMapping& mapping, const SpriteBitmap& bitmap);
void composite_row_avx2(const SpriteRow& row, const SpriteMapping& mapping,
                        const SpriteBitmap& bitmap);
// And for AVX-512 (F, BW, VL, DQ), under the same conditions.
void shade_row_avx512(const SpriteRow& row, const SpriteMapping& mapping,
                      const SpriteBitmap& bitmap);
void composite_row_avx512(const SpriteRow& row, const SpriteMapping& mapping,
                          const SpriteBitmap& bitmap);
