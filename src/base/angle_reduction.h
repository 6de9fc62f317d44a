// Reduction of an angle to the nearest multiple of pi/2, counted in quarter turns modulo
// 4, and a remainder of at most pi/4 either way: the first step of every sine and
// cosine. The remainder must be accurate relative to its own size, however
// close the angle lies to a multiple of pi/2 and however large it is.
#pragma once

#include <cstdint>

#include "base/double_double.h"

struct ReducedAngle {
  std::uint32_t quarter_turns = 0;  // modulo 4
  double remainder = 0.0;           // in [-pi/4, pi/4], within a part in 2^52
};

struct PreciseReducedAngle {
  std::uint32_t quarter_turns = 0;  // modulo 4
  DoubleDouble remainder;           // to about 100 bits
};

// For finite magnitudes above pi/4: the remainder from the angle times 2/pi,
// worked out exactly in integers from a table of the bits of 2/pi.
PreciseReducedAngle reduce_angle_precisely(float magnitude);

// Angles up to this, the largest float below pi/4, are their own remainder.
constexpr float LARGEST_BELOW_QUARTER_PI = 0x1.921fb4p-1f;

// For non-negative magnitudes below 2^20.
inline ReducedAngle reduce_moderate_angle(float magnitude) {
  if (magnitude <= LARGEST_BELOW_QUARTER_PI) return {0, magnitude};
  // Cody and Waite: pi/2 in three parts, the first two of 33 bits so that their
  // products with a quarter-turn count below 2^20 are exact, and so is the first
  // difference (both terms are multiples of 2^-32 and it is below 1).
  constexpr double TWO_OVER_PI = 0x1.45f306dc9c883p-1;
  constexpr double HALF_PI_FIRST = 0x1.921fb544p+0;
  constexpr double HALF_PI_SECOND = 0x1.0b4611a6p-34;
  constexpr double HALF_PI_THIRD = 0x1.3198a2e037073p-69;
  // Adding and taking away 1.5 * 2^52 rounds to the nearest integer.
  constexpr double ROUNDER = 0x1.8p52;
  const double x = magnitude;
  const double turns = (x * TWO_OVER_PI + ROUNDER) - ROUNDER;
  const double remainder =
      ((x - turns * HALF_PI_FIRST) - turns * HALF_PI_SECOND) - turns * HALF_PI_THIRD;
  return {static_cast<std::uint32_t>(turns) & 3u, remainder};
}

// For finite magnitudes of 2^20 and more.
inline ReducedAngle reduce_large_angle(float magnitude) {
  const PreciseReducedAngle precise = reduce_angle_precisely(magnitude);
  return {precise.quarter_turns, precise.remainder.high};
}
