// Box passes with running window sums: each output adds the sample entering the window
// and drops the one leaving it, so the sums equal those of summing every window afresh.
#include "sprites/box_blur.h"

#include <algorithm>

#include "sprites/exact_division.h"

namespace {

std::uint8_t divide(std::uint32_t sum, ExactDivision divisor) {
  return static_cast<std::uint8_t>((sum * divisor.multiplier) >> divisor.shift);
}

// One row of quotients of the column sums, in the cheapest exact form for the window.
void divide_row(const std::uint32_t* sums, std::size_t columns, ExactDivision divisor,
                std::uint8_t* out) {
  if (divisor.count <= LONGEST_NARROW_WINDOW) {
    const auto multiplier = static_cast<std::uint32_t>(divisor.multiplier);
    for (std::size_t x = 0; x < columns; ++x) {
      out[x] = static_cast<std::uint8_t>((sums[x] * multiplier) >> divisor.shift);
    }
  } else if (divisor.multiplier != 0) {
    for (std::size_t x = 0; x < columns; ++x) out[x] = divide(sums[x], divisor);
  } else {
    for (std::size_t x = 0; x < columns; ++x) {
      out[x] = static_cast<std::uint8_t>(sums[x] / divisor.count);
    }
  }
}

// Columns handled together by the vertical pass: their window sums stay on the stack.
constexpr std::size_t COLUMN_BLOCK = 256;

// The radii the AVX2 passes take: windows of 2 to 127 samples.
constexpr std::size_t LONGEST_AVX2_RADIUS = 63;

bool avx2_serves(std::size_t radius, InstructionSet set) {
  return radius >= 1 && radius <= LONGEST_AVX2_RADIUS && includes_avx2(set);
}

}  // namespace

void box_pass_horizontal(std::span<const std::uint8_t> source, std::span<std::uint8_t> target,
                         std::size_t width, std::size_t height, std::size_t radius,
                         InstructionSet set) {
  if (width == 0 || height == 0) return;
  // A window reaching past both ends covers the row whatever its radius.
  radius = std::min(radius, width - 1);
  if (avx2_serves(radius, set)) {
    if constexpr (X86_VECTOR_LOOPS)
      box_pass_horizontal_avx2(source.data(), target.data(), width, height, radius);
  } else {
    box_pass_horizontal_portable(source, target, width, height, radius);
  }
}

void box_pass_vertical(std::span<const std::uint8_t> source, std::span<std::uint8_t> target,
                       std::size_t width, std::size_t height, std::size_t radius,
                       InstructionSet set) {
  if (width == 0 || height == 0) return;
  radius = std::min(radius, height - 1);
  if (avx2_serves(radius, set)) {
    if constexpr (X86_VECTOR_LOOPS)
      box_pass_vertical_avx2(source.data(), target.data(), width, height, radius);
  } else {
    box_pass_vertical_portable(source, target, width, height, radius);
  }
}

void box_pass_horizontal_portable(std::span<const std::uint8_t> source,
                                  std::span<std::uint8_t> target, std::size_t width,
                                  std::size_t height, std::size_t radius) {
  if (width == 0 || height == 0) return;
  // The clamp keeps the index arithmetic below from overflowing.
  radius = std::min(radius, width - 1);
  const ExactDivision full_window = exact_division(2 * radius + 1);
  // Columns whose window lies wholly inside the row, where a sample enters and one
  // leaves at every step; the columns before and after them take the general path.
  const std::size_t interior_begin = std::min(radius, width);
  std::size_t interior_end = width > radius + 1 ? width - radius - 1 : 0;
  if (interior_end < interior_begin || full_window.multiplier == 0) interior_end = interior_begin;
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* in = source.data() + y * width;
    std::uint8_t* out = target.data() + y * width;
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i <= std::min(radius, width - 1); ++i) sum += in[i];
    const auto clipped_step = [&](std::size_t x) {
      const std::size_t lo = x >= radius ? x - radius : 0;
      const std::size_t hi = std::min(x + radius, width - 1);
      out[x] = static_cast<std::uint8_t>(sum / (hi - lo + 1));
      if (x + radius + 1 < width) sum += in[x + radius + 1];
      if (x >= radius) sum -= in[x - radius];
    };
    std::size_t x = 0;
    for (; x < interior_begin; ++x) clipped_step(x);
    // The difference is formed apart from the sum (wrapping when negative), so that the
    // running sum depends on one addition per column.
    if (full_window.count <= LONGEST_NARROW_WINDOW) {
      const auto multiplier = static_cast<std::uint32_t>(full_window.multiplier);
      for (; x < interior_end; ++x) {
        out[x] = static_cast<std::uint8_t>((sum * multiplier) >> full_window.shift);
        sum += static_cast<std::uint32_t>(in[x + radius + 1] - in[x - radius]);
      }
    }
    for (; x < interior_end; ++x) {
      out[x] = divide(sum, full_window);
      sum += static_cast<std::uint32_t>(in[x + radius + 1] - in[x - radius]);
    }
    for (; x < width; ++x) clipped_step(x);
  }
}

void box_pass_vertical_portable(std::span<const std::uint8_t> source,
                                std::span<std::uint8_t> target, std::size_t width,
                                std::size_t height, std::size_t radius) {
  if (width == 0 || height == 0) return;
  radius = std::min(radius, height - 1);
  std::uint32_t sums[COLUMN_BLOCK];
  for (std::size_t x0 = 0; x0 < width; x0 += COLUMN_BLOCK) {
    const std::size_t columns = std::min(COLUMN_BLOCK, width - x0);
    const std::uint8_t* in = source.data() + x0;
    std::uint8_t* out = target.data() + x0;
    std::fill_n(sums, columns, 0u);
    for (std::size_t j = 0; j <= std::min(radius, height - 1); ++j) {
      for (std::size_t x = 0; x < columns; ++x) sums[x] += in[j * width + x];
    }
    for (std::size_t y = 0; y < height; ++y) {
      const std::size_t lo = y >= radius ? y - radius : 0;
      const std::size_t hi = std::min(y + radius, height - 1);
      divide_row(sums, columns, exact_division(hi - lo + 1), out + y * width);
      if (y + radius + 1 < height) {
        const std::uint8_t* entering = in + (y + radius + 1) * width;
        for (std::size_t x = 0; x < columns; ++x) sums[x] += entering[x];
      }
      if (y >= radius) {
        const std::uint8_t* leaving = in + (y - radius) * width;
        for (std::size_t x = 0; x < columns; ++x) sums[x] -= leaving[x];
      }
    }
  }
}

void box_blur(std::span<std::uint8_t> mask, std::size_t width, std::size_t height,
              std::size_t radius, std::vector<std::uint8_t>& scratch, InstructionSet set) {
  if (width == 0 || height == 0) return;
  scratch.resize(width * height);
  for (int pass = 0; pass < 3; ++pass) {
    box_pass_horizontal(mask, scratch, width, height, radius, set);
    box_pass_vertical(scratch, mask, width, height, radius, set);
  }
}
