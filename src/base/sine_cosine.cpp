// The sine and cosine of a quarter-turn remainder by polynomials in double precision,
// and a double-double evaluation for the few results that lie too close to a point
// halfway between two floats for the double one to be rounded with certainty.
#include "base/sine_cosine.h"

#include <bit>
#include <cstdint>
#include <limits>

#include "base/angle_reduction.h"
#include "base/double_double.h"

namespace {

// Below 2^-12 the sine is within x^3/6 < 2^-25 x of x and the cosine within x^2/2 < 2^-25
// of 1: never as far as the next rounding boundary.
constexpr std::uint32_t SMALL_MAGNITUDE_BITS = 0x39800000u;  // 2^-12
constexpr std::uint32_t NOT_FINITE_BITS = 0x7F800000u;

// A double carries 29 bits below a float's last significand bit; halfway between two
// floats they read 1 followed by 28 zeros.
constexpr std::uint64_t BELOW_FLOAT_MASK = (std::uint64_t{1} << 29) - 1;
constexpr std::uint64_t HALFWAY = std::uint64_t{1} << 28;

// The double evaluation's error is below 2^-47 of the result (2^-52 from the
// remainder, 2^-53 and 2^-49 for truncating the sine and cosine series at |r| <= pi/4,
// a few units of 2^-53 from rounding), that is below 2^6 units in the result's last
// place. Results closer than 2^11 units to halfway go the precise way.
constexpr std::uint64_t UNDECIDED_UNITS = std::uint64_t{1} << 11;

// Taylor coefficients, rounded to double: (-1)^k / (2k + 1)! and (-1)^k / (2k)!.
constexpr double SINE_3 = -0x1.5555555555555p-3;
constexpr double SINE_5 = 0x1.1111111111111p-7;
constexpr double SINE_7 = -0x1.a01a01a01a01ap-13;
constexpr double SINE_9 = 0x1.71de3a556c734p-19;
constexpr double SINE_11 = -0x1.ae64567f544e4p-26;
constexpr double SINE_13 = 0x1.6124613a86d09p-33;
constexpr double SINE_15 = -0x1.ae7f3e733b81fp-41;
constexpr double COSINE_4 = 0x1.5555555555555p-5;
constexpr double COSINE_6 = -0x1.6c16c16c16c17p-10;
constexpr double COSINE_8 = 0x1.a01a01a01a01ap-16;
constexpr double COSINE_10 = -0x1.27e4fb7789f5cp-22;
constexpr double COSINE_12 = 0x1.1eed8eff8d898p-29;
constexpr double COSINE_14 = -0x1.93974a8c07c9dp-37;

// The same series to the 25th and 26th powers in double-double: truncation below 2^-100.
constexpr DoubleDouble PRECISE_SINE[]{
    {1.0, 0.0},
    {-0x1.5555555555555p-3, -0x1.5555555555555p-57},
    {0x1.1111111111111p-7, 0x1.1111111111111p-63},
    {-0x1.a01a01a01a01ap-13, -0x1.a01a01a01a01ap-73},
    {0x1.71de3a556c734p-19, -0x1.c154f8ddc6c00p-73},
    {-0x1.ae64567f544e4p-26, 0x1.c062e06d1f209p-80},
    {0x1.6124613a86d09p-33, 0x1.f28e0cc748ebep-87},
    {-0x1.ae7f3e733b81fp-41, -0x1.1d8656b0ee8cbp-97},
    {0x1.952c77030ad4ap-49, 0x1.ac981465ddc6cp-103},
    {-0x1.2f49b46814157p-57, -0x1.2650f61dbdcb4p-112},
    {0x1.71b8ef6dcf572p-66, -0x1.d043ae40c4647p-120},
    {-0x1.761b41316381ap-75, 0x1.3423c7d91404fp-130},
    {0x1.3f3ccdd165fa9p-84, -0x1.58ddadf344487p-139},
};
constexpr DoubleDouble PRECISE_COSINE[]{
    {1.0, 0.0},
    {-0x1.0000000000000p-1, 0.0},
    {0x1.5555555555555p-5, 0x1.5555555555555p-59},
    {-0x1.6c16c16c16c17p-10, 0x1.f49f49f49f49fp-65},
    {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76},
    {-0x1.27e4fb7789f5cp-22, -0x1.cbbc05b4fa99ap-76},
    {0x1.1eed8eff8d898p-29, -0x1.2aec959e14c06p-83},
    {-0x1.93974a8c07c9dp-37, -0x1.05d6f8a2efd1fp-92},
    {0x1.ae7f3e733b81fp-45, 0x1.1d8656b0ee8cbp-101},
    {-0x1.6827863b97d97p-53, -0x1.eec01221a8b0bp-107},
    {0x1.e542ba4020225p-62, 0x1.ea72b4afe3c2fp-120},
    {-0x1.0ce396db7f853p-70, 0x1.aebcdbd20331cp-124},
    {0x1.f2cf01972f578p-80, -0x1.9ada5fcc1ab14p-135},
    {-0x1.88e85fc6a4e5ap-89, 0x1.71c37ebd16540p-143},
};

double sine_of_remainder(double r) {
  const double z = r * r;
  const double series =
      SINE_3 +
      z * (SINE_5 + z * (SINE_7 + z * (SINE_9 + z * (SINE_11 + z * (SINE_13 + z * SINE_15)))));
  return r + r * (z * series);
}

double cosine_of_remainder(double r) {
  const double z = r * r;
  const double series =
      COSINE_4 +
      z * (COSINE_6 + z * (COSINE_8 + z * (COSINE_10 + z * (COSINE_12 + z * COSINE_14))));
  return 1.0 + z * (-0.5 + z * series);
}

template <std::size_t N>
DoubleDouble series_in_square(const DoubleDouble (&coefficients)[N], DoubleDouble z) {
  DoubleDouble sum = coefficients[N - 1];
  for (std::size_t i = N - 1; i-- > 0;) sum = sum * z + coefficients[i];
  return sum;
}

// The sine (odd quarter turns: the cosine) of the remainder, negated for the third and
// fourth quarter turns.
double value_in_quarter(std::uint32_t quarter_turns, double r) {
  const double value = (quarter_turns & 1u) != 0 ? cosine_of_remainder(r) : sine_of_remainder(r);
  return (quarter_turns & 2u) != 0 ? -value : value;
}

DoubleDouble precise_value_in_quarter(std::uint32_t quarter_turns, DoubleDouble r) {
  const DoubleDouble z = r * r;
  const DoubleDouble value = (quarter_turns & 1u) != 0 ? series_in_square(PRECISE_COSINE, z)
                                                       : series_in_square(PRECISE_SINE, z) * r;
  return (quarter_turns & 2u) != 0 ? -value : value;
}

bool near_halfway(double value) {
  const std::uint64_t below_float = std::bit_cast<std::uint64_t>(value) & BELOW_FLOAT_MASK;
  const std::uint64_t distance =
      below_float > HALFWAY ? below_float - HALFWAY : HALFWAY - below_float;
  return distance < UNDECIDED_UNITS;
}

// Rounds high + low to the nearest float; only when high itself lies exactly halfway does
// low decide.
float round_to_float(DoubleDouble value) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value.high);
  if ((bits & BELOW_FLOAT_MASK) != HALFWAY || value.low == 0.0) {
    return static_cast<float>(value.high);
  }
  const double toward_zero = std::bit_cast<double>(bits & ~BELOW_FLOAT_MASK);
  const double away_from_zero = toward_zero + (value.high - toward_zero) * 2.0;
  const bool away = (value.low > 0.0) == (value.high > 0.0);
  return static_cast<float>(away ? away_from_zero : toward_zero);
}

// The sine of angle + quarter_shift quarter turns, for the magnitude and sign of angle.
float sine_after_quarter_turns(float angle, std::uint32_t quarter_shift) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(angle);
  const float magnitude = std::bit_cast<float>(bits & 0x7FFFFFFFu);
  const bool negative = (bits >> 31) != 0;
  // sin(-x) = -sin(x) = sin(x + 2 quarter turns); cos(-x) = cos(x).
  const std::uint32_t sign_turns = negative && quarter_shift == 0 ? 2u : 0u;
  const ReducedAngle reduced = reduce_angle(magnitude);
  const double value =
      value_in_quarter(reduced.quarter_turns + quarter_shift + sign_turns, reduced.remainder);
  if (!near_halfway(value)) return static_cast<float>(value);
  const PreciseReducedAngle precise = magnitude <= LARGEST_BELOW_QUARTER_PI
                                          ? PreciseReducedAngle{0, {magnitude, 0.0}}
                                          : reduce_angle_precisely(magnitude);
  return round_to_float(precise_value_in_quarter(precise.quarter_turns + quarter_shift + sign_turns,
                                                 precise.remainder));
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
