// The silhouette blur: clipped windows, truncated means, and running sums that agree
// with summing every window afresh.
#include "sprites/box_blur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "base/instruction_set.h"

namespace {

// Sums every window afresh, as the blur is defined.
std::vector<std::uint8_t> reference_pass(const std::vector<std::uint8_t>& source, std::size_t width,
                                         std::size_t height, std::size_t radius, bool horizontal) {
  std::vector<std::uint8_t> target(source.size());
  for (std::size_t y = 0; y < height; ++y) {
    for (std::size_t x = 0; x < width; ++x) {
      const std::size_t along = horizontal ? x : y;
      const std::size_t length = horizontal ? width : height;
      const std::size_t lo = along >= radius ? along - radius : 0;
      const std::size_t hi = std::min(along + radius, length - 1);
      std::uint32_t sum = 0;
      for (std::size_t i = lo; i <= hi; ++i) {
        sum += horizontal ? source[y * width + i] : source[i * width + x];
      }
      target[y * width + x] = static_cast<std::uint8_t>(sum / (hi - lo + 1));
    }
  }
  return target;
}

std::vector<std::uint8_t> reference_blur(std::vector<std::uint8_t> mask, std::size_t width,
                                         std::size_t height, std::size_t radius) {
  for (int pass = 0; pass < 3; ++pass) {
    mask = reference_pass(reference_pass(mask, width, height, radius, true), width, height, radius,
                          false);
  }
  return mask;
}

TEST(BoxPass, ClipsTheWindowAtTheEdgeInsteadOfCountingZeros) {
  const std::vector<std::uint8_t> expected = {85, 63, 51, 0, 0, 0, 0, 0};
  std::vector<std::uint8_t> line(8, 0);
  line[0] = 255;
  std::vector<std::uint8_t> out(8, 99);

  box_pass_horizontal(line, out, 8, 1, 2, fastest_instruction_set());
  EXPECT_EQ(out, expected);

  std::fill(out.begin(), out.end(), 99);
  box_pass_vertical(line, out, 1, 8, 2, fastest_instruction_set());
  EXPECT_EQ(out, expected);
}

TEST(BoxBlur, KeepsAFullMaskFullUpToItsEdges) {
  for (const auto [width, height, radius] :
       {std::array<std::size_t, 3>{20, 20, 2}, {304, 526, 14}, {7, 300, 12}, {1, 1, 2}}) {
    std::vector<std::uint8_t> mask(width * height, 255);
    std::vector<std::uint8_t> scratch;
    box_blur(mask, width, height, radius, scratch, fastest_instruction_set());
    EXPECT_TRUE(std::all_of(mask.begin(), mask.end(), [](std::uint8_t v) { return v == 255; }))
        << width << "x" << height << " r " << radius;
  }
}

TEST(BoxBlur, MatchesWindowsSummedAfresh) {
  struct Case {
    std::size_t width, height, radius;
  };
  // Narrow and wide masks, radii beyond the mask, and more columns than one block.
  const std::vector<Case> cases = {
      {20, 20, 2}, {66, 53, 3},   {135, 108, 6}, {3, 40, 5},    {40, 3, 5},           {1, 9, 4},
      {9, 1, 4},   {300, 17, 28}, {520, 30, 60}, {31, 29, 200}, {12, 7, SIZE_MAX / 2}};
  std::mt19937 generator(12345);
  std::vector<std::uint8_t> scratch;
  for (const Case& c : cases) {
    std::vector<std::uint8_t> mask(c.width * c.height);
    // Sparse blobs as in a real silhouette, with some full-scale noise.
    for (auto& value : mask) {
      const auto draw = generator();
      value = static_cast<std::uint8_t>(draw % 3 == 0 ? 255 : draw % 7 == 0 ? draw >> 24 : 0);
    }
    const auto expected = reference_blur(mask, c.width, c.height, c.radius);
    box_blur(mask, c.width, c.height, c.radius, scratch, fastest_instruction_set());
    EXPECT_EQ(mask, expected) << c.width << "x" << c.height << " r " << c.radius;
  }
}

TEST(BoxPass, DividesExactlyOverLongWindows) {
  // One long row of near-full values exercises the quotient at window lengths up to 8001.
  const std::size_t width = 12000;
  std::vector<std::uint8_t> row(width);
  std::mt19937 generator(7);
  for (auto& value : row) value = static_cast<std::uint8_t>(255 - generator() % 4);
  std::vector<std::uint8_t> out(width);
  for (const std::size_t radius : {1000u, 4000u}) {
    box_pass_horizontal(row, out, width, 1, radius, fastest_instruction_set());
    EXPECT_EQ(out, reference_pass(row, width, 1, radius, true)) << radius;
    box_pass_vertical(row, out, 1, width, radius, fastest_instruction_set());
    EXPECT_EQ(out, reference_pass(row, 1, width, radius, false)) << radius;
  }
}

TEST(BoxPass, GivesTheSameBytesWithAndWithoutAvx2) {
  using Pass = std::function<void(std::span<const std::uint8_t>, std::span<std::uint8_t>,
                                  std::size_t, std::size_t, std::size_t)>;
  std::vector<std::pair<const char*, Pass>> variants = {
      {"portable horizontal", box_pass_horizontal_portable},
      {"portable vertical", box_pass_vertical_portable}};
  if (instruction_set_runs(InstructionSet::Avx2)) {
    variants.emplace_back(
        "avx2 horizontal", [](auto source, auto target, auto width, auto height, auto radius) {
          if constexpr (X86_VECTOR_LOOPS)
            box_pass_horizontal_avx2(source.data(), target.data(), width, height, radius);
        });
    variants.emplace_back(
        "avx2 vertical", [](auto source, auto target, auto width, auto height, auto radius) {
          if constexpr (X86_VECTOR_LOOPS)
            box_pass_vertical_avx2(source.data(), target.data(), width, height, radius);
        });
  }
  std::mt19937 generator(99);
  // Every radius the AVX2 passes take, over lines just long enough for one vector step
  // and over lines with several steps and a ragged end; near-full values give the
  // largest sums and so test the 16-bit quotients at their limit.
  for (std::size_t radius = 1; radius <= 63; ++radius) {
    for (const std::size_t length :
         {radius + 1, 2 * radius + 17, 2 * radius + 18, 4 * radius + 61}) {
      for (const auto& [name, pass] : variants) {
        // Vertical passes also cross more columns than one block of the AVX2 version.
        const bool horizontal = name[std::string_view(name).find(' ') + 1] == 'h';
        const std::size_t width = horizontal ? length : 150;
        const std::size_t height = horizontal ? 3 : length;
        std::vector<std::uint8_t> mask(width * height);
        for (auto& value : mask) {
          const auto draw = generator();
          value = static_cast<std::uint8_t>(draw % 2 == 0 ? 255 - (draw >> 8) % 3 : draw >> 24);
        }
        std::vector<std::uint8_t> out(mask.size());
        pass(mask, out, width, height, radius);
        EXPECT_EQ(out, reference_pass(mask, width, height, radius, horizontal))
            << name << " r " << radius << " length " << length;
      }
    }
  }
}

}  // namespace
