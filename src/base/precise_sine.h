// The sine of an angle, shifted by whole quarter turns, in double-double arithmetic and
// correctly rounded: the way taken for the few results that lie too close to a point
// halfway between two floats for the double-precision evaluation to decide.
#pragma once

#include <cstdint>

// A double carries 29 bits below a float's last significand bit; halfway between two
// floats they read 1 followed by 28 zeros.
constexpr std::uint64_t BELOW_FLOAT_MASK = (std::uint64_t{1} << 29) - 1;
constexpr std::uint64_t HALFWAY_BELOW_FLOAT = std::uint64_t{1} << 28;

// sin(magnitude + quarter_turns * pi/2) rounded to the nearest float, for finite
// magnitudes of 2^-12 and more.
float precise_sine_after_quarter_turns(float magnitude, std::uint32_t quarter_turns);
