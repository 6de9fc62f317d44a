// Payne and Hanek's reduction: the significand of the angle times a window of the
// bits of 2/pi, in 32-bit integer pieces, keeping only the product's two lowest
// integer bits (the quarter turns) and its fraction.
#include "base/angle_reduction.h"

#include <array>
#include <bit>

namespace {

// The bits of 2/pi after the binary point, 32 to a word, behind one word of zeros
// that stands for the integer bits an angle below 2^7 reaches into.
constexpr std::array<std::uint32_t, 11> TWO_OVER_PI_BITS{
    0x00000000, 0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599,
    0x3C439041, 0xFE5163AB, 0xDEBBC561, 0xB7246E3A, 0x424DD2E0};

constexpr DoubleDouble HALF_PI{0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};

double power_of_two(int exponent) {
  return std::bit_cast<double>(static_cast<std::uint64_t>(1023 + exponent) << 52);
}

// 32 bits of 2/pi starting at the given bit of the table.
std::uint32_t two_over_pi_word(std::uint32_t first_bit) {
  const std::uint32_t word = first_bit / 32;
  const std::uint32_t shift = first_bit % 32;
  const std::uint64_t pair =
      (std::uint64_t{TWO_OVER_PI_BITS[word]} << 32) | TWO_OVER_PI_BITS[word + 1];
  return static_cast<std::uint32_t>(pair >> (32 - shift));
}

}  // namespace

PreciseReducedAngle reduce_angle_precisely(float magnitude) {
  // magnitude = significand * 2^(exponent - 23) with a 24-bit significand.
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(magnitude);
  const std::uint32_t exponent_plus_7 = (bits >> 23) - 127 + 7;
  const std::uint64_t significand = (bits & 0x7FFFFFu) | 0x800000u;

  // Bits of 2/pi worth 4 or more after the multiplication change no sine and are
  // skipped: the window starts with the bit that lands on 2^1 and is 160 bits long, so
  // those beyond it add less than 2^-134 to the fraction.
  std::array<std::uint32_t, 5> product{};
  std::uint64_t carry = 0;
  for (std::uint32_t i = 5; i-- > 0;) {
    const std::uint64_t piece = significand * two_over_pi_word(exponent_plus_7 + 32 * i) + carry;
    product[i] = static_cast<std::uint32_t>(piece);
    carry = piece >> 32;
  }

  // The top two bits count quarter turns; the rest is the fraction of a quarter turn,
  // which is taken to the nearest whole turn (a fraction of a half or more is a negative
  // fraction of the next turn).
  std::uint32_t quarter_turns = product[0] >> 30;
  std::uint64_t high =
      (std::uint64_t{product[0]} << 34) | (std::uint64_t{product[1]} << 2) | (product[2] >> 30);
  std::uint64_t middle =
      (std::uint64_t{product[2]} << 34) | (std::uint64_t{product[3]} << 2) | (product[4] >> 30);
  std::uint64_t low = std::uint64_t{product[4]} << 34;
  const bool negative = (high >> 63) != 0;
  if (negative) {
    quarter_turns += 1;
    high = ~high;
    middle = ~middle;
    low = ~low + 1;
    if (low == 0 && ++middle == 0) ++high;
  }

  // |fraction| = (high + middle * 2^-64 + low * 2^-128) * 2^-64, never zero since pi is
  // irrational. Normalise so that the top bit of high is set.
  int scale = -64;
  while (high == 0) {
    high = middle;
    middle = low;
    low = 0;
    scale -= 64;
  }
  const int leading_zeros = std::countl_zero(high);
  if (leading_zeros != 0) {
    high = (high << leading_zeros) | (middle >> (64 - leading_zeros));
    middle = (middle << leading_zeros) | (low >> (64 - leading_zeros));
    scale -= leading_zeros;
  }
  // 53 bits exactly in the first double, the next 64 rounded into the second.
  const double first = static_cast<double>(high >> 11) * power_of_two(scale + 11);
  const std::uint64_t rest = ((high & 0x7FFu) << 53) | (middle >> 11);
  const double second = static_cast<double>(rest) * power_of_two(scale - 53);
  DoubleDouble remainder = quick_two_sum(first, second) * HALF_PI;
  if (negative) remainder = -remainder;
  return {quarter_turns & 3u, remainder};
}
