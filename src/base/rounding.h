// Rounding to the nearest integer with halves away from zero, as std::round defines it,
// written out here because C libraries disagree: mingw-w64's roundf gives 1 for the
// float just below one half. Every build must round the same way.
#pragma once

#include <bit>
#include <cstdint>

inline float round_half_away_from_zero(float value) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  const float magnitude = std::bit_cast<float>(bits & 0x7FFFFFFFu);
  // From 2^23 on every float is a whole number; infinities and NaN pass through as well.
  if (!(magnitude < 0x1p23f)) return value;
  const float whole = static_cast<float>(static_cast<std::int32_t>(magnitude));
  // Exact: the bits of the magnitude below the units place.
  const float fraction = magnitude - whole;
  const float rounded = fraction >= 0.5f ? whole + 1.0f : whole;
  return std::bit_cast<float>(std::bit_cast<std::uint32_t>(rounded) | (bits & 0x80000000u));
}
