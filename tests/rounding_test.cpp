// Halves away from zero, the same in every build, at the values a C library can get wrong.
#include "base/rounding.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

TEST(Rounding, HalvesGoAwayFromZeroAndEverythingElseToTheNearest) {
  struct Case {
    float value, rounded;
  };
  // 0.5 - 2^-25 is the largest float below one half. Adding 0.5 to it in single precision gives 1,
  // so taking the floor of value + 0.5 would fail here; it would also turn 8388609 into 8388610.
  const std::vector<Case> cases = {
      {0.5f - 0x1p-25f, 0.0f},
      {0.5f, 1.0f},
      {0.5f + 0x1p-24f, 1.0f},
      {1.5f, 2.0f},
      {2.5f, 3.0f},
      {1.5f - 0x1p-23f, 1.0f},
      {-0.5f, -1.0f},
      {-2.5f, -3.0f},
      {-(0.5f - 0x1p-25f), -0.0f},
      {-0.3f, -0.0f},
      {0.0f, 0.0f},
      {-0.0f, -0.0f},
      {0x1p-149f, 0.0f},
      {8388607.5f, 8388608.0f},
      {8388609.0f, 8388609.0f},
      {3.4028235e38f, 3.4028235e38f},
      {-1e30f, -1e30f},
  };
  for (const Case& c : cases) {
    // Bits are compared because -0.0 == 0.0, and the sign of a zero result is part of the rule.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(round_half_away_from_zero(c.value)),
              std::bit_cast<std::uint32_t>(c.rounded))
        << c.value;
  }
  const float infinity = std::numeric_limits<float>::infinity();
  EXPECT_EQ(round_half_away_from_zero(infinity), infinity);
  EXPECT_EQ(round_half_away_from_zero(-infinity), -infinity);
  // NaN is unequal even to itself, so this holds when NaN comes back as NaN.
  EXPECT_NE(round_half_away_from_zero(std::numeric_limits<float>::quiet_NaN()),
            round_half_away_from_zero(std::numeric_limits<float>::quiet_NaN()));
}

}  // namespace
