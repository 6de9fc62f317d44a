// Double-double series for the sine and cosine of a remainder of at most pi/4, good to
// about 2^-100, and the rounding of their result to float.
#include "base/precise_sine.h"

#include <bit>
#include <cstddef>

#include "base/angle_reduction.h"
#include "base/double_double.h"

namespace {

// Taylor series of sin r / r and cos r in z = r^2, to the 25th and 26th powers of r, in
// double-double: truncation below 2^-100 at |r| <= pi/4.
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

template <std::size_t N>
DoubleDouble series_in_square(const DoubleDouble (&coefficients)[N], DoubleDouble z) {
  DoubleDouble sum = coefficients[N - 1];
  for (std::size_t i = N - 1; i-- > 0;) sum = sum * z + coefficients[i];
  return sum;
}

DoubleDouble precise_value_in_quarter(std::uint32_t quarter_turns, DoubleDouble r) {
  const DoubleDouble z = r * r;
  const DoubleDouble value = (quarter_turns & 1u) != 0 ? series_in_square(PRECISE_COSINE, z)
                                                       : series_in_square(PRECISE_SINE, z) * r;
  return (quarter_turns & 2u) != 0 ? -value : value;
}

// Rounds high + low to the nearest float; only when high itself lies exactly halfway does
// low decide.
float round_to_float(DoubleDouble value) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value.high);
  if ((bits & BELOW_FLOAT_MASK) != HALFWAY_BELOW_FLOAT || value.low == 0.0) {
    return static_cast<float>(value.high);
  }
  const double toward_zero = std::bit_cast<double>(bits & ~BELOW_FLOAT_MASK);
  const double away_from_zero = toward_zero + (value.high - toward_zero) * 2.0;
  const bool away = (value.low > 0.0) == (value.high > 0.0);
  return static_cast<float>(away ? away_from_zero : toward_zero);
}

}  // namespace

float precise_sine_after_quarter_turns(float magnitude, std::uint32_t quarter_turns) {
  const PreciseReducedAngle reduced = magnitude <= LARGEST_BELOW_QUARTER_PI
                                          ? PreciseReducedAngle{0, {magnitude, 0.0}}
                                          : reduce_angle_precisely(magnitude);
  return round_to_float(
      precise_value_in_quarter(reduced.quarter_turns + quarter_turns, reduced.remainder));
}
