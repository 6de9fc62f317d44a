// The pixel rule shared by every layer: unpacking 0x00RRGGBB words, clamping and
// truncating float channels back into a word, blend_toward, and the one saturating
// conversion of float bounds and sizes to integers.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/colour.h"

inline float red_channel(std::uint32_t pixel) {
  return static_cast<float>((pixel >> 16) & 255u);
}
inline float green_channel(std::uint32_t pixel) {
  return static_cast<float>((pixel >> 8) & 255u);
}
inline float blue_channel(std::uint32_t pixel) {
  return static_cast<float>(pixel & 255u);
}

// The larger of the value and 0, then the smaller of that and 255. Written with
// comparisons so that a NaN channel becomes 0 instead of reaching the integer conversion.
inline float clamp_channel(float value) {
  const float at_least_zero = value > 0.0f ? value : 0.0f;
  return at_least_zero < 255.0f ? at_least_zero : 255.0f;
}

// Clamps, truncates toward zero (never rounds) and packs with a zero top byte.
inline std::uint32_t pack_pixel(float red, float green, float blue) {
  const auto r = static_cast<std::uint32_t>(clamp_channel(red));
  const auto g = static_cast<std::uint32_t>(clamp_channel(green));
  const auto b = static_cast<std::uint32_t>(clamp_channel(blue));
  return (r << 16) | (g << 8) | b;
}

// Moves the pixel linearly toward the target by the coverage; a coverage of 0 or less
// leaves the word as it was, top byte included, and above 1 it acts as 1.
inline void blend_toward(std::uint32_t& pixel, Colour target, float coverage) {
  if (coverage <= 0.0f) return;
  const float a = coverage < 1.0f ? coverage : 1.0f;
  const float r = red_channel(pixel);
  const float g = green_channel(pixel);
  const float b = blue_channel(pixel);
  pixel =
      pack_pixel((target.red - r) * a + r, (target.green - g) * a + g, (target.blue - b) * a + b);
}

// NaN becomes 0 and values beyond the int64 range become its nearest end, so that any
// float bound, however wild, gives a well-defined pixel index.
inline std::int64_t saturating_int64(float value) {
  constexpr float TWO_TO_63 = 0x1p63f;
  if (std::isnan(value)) return 0;
  if (value >= TWO_TO_63) return std::numeric_limits<std::int64_t>::max();
  if (value < -TWO_TO_63) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

// The same into the uint32 range: NaN and negative values become 0, values from 2^32
// on its largest.
inline std::uint32_t saturating_uint32(float value) {
  constexpr std::int64_t largest = std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(std::clamp(saturating_int64(value), std::int64_t{0}, largest));
}
