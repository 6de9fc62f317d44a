// The sine and cosine of a quarter-turn remainder by polynomials in double precision;
// results too close to halfway between two floats to be rounded with certainty are
// worked out again more precisely.
#include "base/sine_cosine.h"

#include <bit>
#include <cstdint>
#include <limits>

#include "base/angle_reduction.h"
#include "base/precise_sine.h"

namespace {

// Below 2^-12 the sine is within x^3/6 < 2^-25 x of x and the cosine within x^2/2 < 2^-25
// of 1: never as far as the next rounding boundary.
constexpr std::uint32_t SMALL_MAGNITUDE_BITS = 0x39800000u;  // 2^-12
constexpr std::uint32_t NOT_FINITE_BITS = 0x7F800000u;

// The double evaluation's error is below 2^-49 of the result: 2^-52 from the remainder,
// 2^-55 and 2^-49.7 from the sine and cosine polynomials (measured against the exact
// functions at |r| <= pi/4), a few units of 2^-53 from rounding. That is below 2^4 units
// in the result's last place; results closer than 2^12 units to halfway go the precise
// way (one in 2^16 or so).
constexpr std::uint64_t UNDECIDED_UNITS = std::uint64_t{1} << 12;

// Polynomials in z = r^2 of one shape for both functions, near-minimax (Chebyshev
// economised) on |r| <= pi/4: sin r = r + r z (s0 + s1 z + ... + s5 z^5), to the 13th
// power, and cos r = 1 + z (-1/2 + c1 z + ... + c5 z^5), to the 12th.
constexpr double SERIES[2][6]{
    {-0x1.5555555555555p-3, 0x1.1111111110bb2p-7, -0x1.a01a019e83aa2p-13, 0x1.71de379689090p-19,
     -0x1.ae600b01a40ccp-26, 0x1.5e0b1995f429ap-33},
    {-0x1.0000000000000p-1, 0x1.5555555555437p-5, -0x1.6c16c16b614f7p-10, 0x1.a019ff53a5c59p-16,
     -0x1.27e25f4b0e51ap-22, 0x1.1c81c305f942cp-29},
};

// The sine (odd quarter turns: the cosine) of the remainder, negated for the third and
// fourth quarter turns. Chosen by tables, not branches: quarter turns are as good as
// random, and a branch on them would be mispredicted half the time. Both functions take
// the shape base + base * (z * series), the base being r for the sine and 1 for the
// cosine (r * 1 + 0 or r * 0 + 1, exactly), and the sign is a multiplication by +-1.
double value_in_quarter(std::uint32_t quarter_turns, double r) {
  constexpr double REMAINDER_WEIGHT[2]{1.0, 0.0};
  constexpr double SIGN[2]{1.0, -1.0};
  const std::uint32_t odd = quarter_turns & 1u;
  const double base = r * REMAINDER_WEIGHT[odd] + REMAINDER_WEIGHT[odd ^ 1u];
  const double* c = SERIES[odd];
  // Estrin's scheme: pairs first, so that the dependent chain is four steps, not six.
  const double z = r * r;
  const double z2 = z * z;
  const double z4 = z2 * z2;
  const double low = (c[0] + c[1] * z) + (c[2] + c[3] * z) * z2;
  const double high = c[4] + c[5] * z;
  const double series = low + high * z4;
  return (base + base * (z * series)) * SIGN[(quarter_turns >> 1) & 1u];
}

bool near_halfway(double value) {
  const std::uint64_t below_float = std::bit_cast<std::uint64_t>(value) & BELOW_FLOAT_MASK;
  return below_float - (HALFWAY_BELOW_FLOAT - UNDECIDED_UNITS) < 2 * UNDECIDED_UNITS;
}

float sine_of_reduced(float magnitude, std::uint32_t quarter_turns, ReducedAngle reduced) {
  const double value = value_in_quarter(reduced.quarter_turns + quarter_turns, reduced.remainder);
  if (!near_halfway(value)) return static_cast<float>(value);
  return precise_sine_after_quarter_turns(magnitude, quarter_turns);
}

// Kept out of line so that the common path, moderate angles, needs no stack frame.
[[gnu::noinline]] float sine_of_large(float magnitude, std::uint32_t quarter_turns) {
  return sine_of_reduced(magnitude, quarter_turns, reduce_large_angle(magnitude));
}

// The sine of angle + quarter_shift quarter turns, for the magnitude and sign of angle.
float sine_after_quarter_turns(float angle, std::uint32_t quarter_shift) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(angle);
  const float magnitude = std::bit_cast<float>(bits & 0x7FFFFFFFu);
  const bool negative = (bits >> 31) != 0;
  // sin(-x) = -sin(x) = sin(x + 2 quarter turns); cos(-x) = cos(x).
  const std::uint32_t quarter_turns = quarter_shift + (negative && quarter_shift == 0 ? 2u : 0u);
  if (magnitude >= 0x1p20f) return sine_of_large(magnitude, quarter_turns);
  return sine_of_reduced(magnitude, quarter_turns, reduce_moderate_angle(magnitude));
}

}  // namespace

float sine(float angle) {
  const std::uint32_t magnitude_bits = std::bit_cast<std::uint32_t>(angle) & 0x7FFFFFFFu;
  if (magnitude_bits >= NOT_FINITE_BITS) return std::numeric_limits<float>::quiet_NaN();
  if (magnitude_bits < SMALL_MAGNITUDE_BITS) return angle;
  return sine_after_quarter_turns(angle, 0);
}

float cosine(float angle) {
  const std::uint32_t magnitude_bits = std::bit_cast<std::uint32_t>(angle) & 0x7FFFFFFFu;
  if (magnitude_bits >= NOT_FINITE_BITS) return std::numeric_limits<float>::quiet_NaN();
  if (magnitude_bits < SMALL_MAGNITUDE_BITS) return 1.0f;
  return sine_after_quarter_turns(angle, 1);
}
