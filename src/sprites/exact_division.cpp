// The multiplier and shift of the box blur's exact division.
#include "sprites/exact_division.h"

#include <algorithm>
#include <bit>

namespace {

// 255 x count^2 must stay below 2^63 for the shift to fit the 64-bit products.
constexpr std::size_t LONGEST_EXACT_WINDOW = std::size_t{1} << 22;

}  // namespace

ExactDivision exact_division(std::size_t count) {
  const auto count32 = static_cast<std::uint32_t>(count);
  if (count == 0 || count >= LONGEST_EXACT_WINDOW) return {0, 0, count32};
  const std::uint64_t largest_product = 255 * std::uint64_t{count} * count;
  const int shift = std::max(16, static_cast<int>(std::bit_width(largest_product)));
  const std::uint64_t power = std::uint64_t{1} << shift;
  return {(power + count - 1) / count, shift, count32};
}
