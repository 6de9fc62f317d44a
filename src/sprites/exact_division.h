// Truncating division of a box-window sum by its sample count as a multiply and a
// shift, because a divide instruction per sample costs more than the rest of the blur.
// One scheme serves the portable and the vector passes.
#pragma once

#include <cstddef>
#include <cstdint>

// sum / count == (sum x multiplier) >> shift for every sum up to 255 x count, with
// multiplier = ceil(2^shift / count) and 255 x count^2 < 2^shift: then
// sum x (multiplier x count - 2^shift) < 2^shift, which keeps the quotient exact. The
// shift is at least 16, so windows of up to 128 samples have multipliers below 2^16
// (16-bit vector lanes), and windows of up to 256 have products below 2^32. A
// multiplier of 0 means the window is too long for the scheme (millions of samples):
// divide plainly.
struct ExactDivision {
  std::uint64_t multiplier = 0;
  int shift = 0;
  std::uint32_t count = 1;
};

ExactDivision exact_division(std::size_t count);

// Windows up to this long have products that fit 32 bits.
inline constexpr std::size_t LONGEST_NARROW_WINDOW = 256;
