// The scene's random generator: its step, its seeding and the three kinds of draw.
#include "scene/xorshift32.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(XorShift32, StepsFromStateOneThroughTheKnownOutputs) {
  XorShift32 rng{1};
  EXPECT_EQ(rng.next_u32(), 270369u);
  EXPECT_EQ(rng.next_u32(), 67634689u);
  EXPECT_EQ(rng.next_u32(), 2647435461u);
  EXPECT_EQ(rng.state, 2647435461u);

  // The top 24 bits of each output on a grid of 2^-24 (0.0000629425, 0.015747428 and
  // 0.6164041 to the digits usually quoted).
  XorShift32 units{1};
  EXPECT_EQ(units.next_unit(), 1056.0f * 0x1p-24f);
  EXPECT_EQ(units.next_unit(), 264198.0f * 0x1p-24f);
  EXPECT_EQ(units.next_unit(), 10341544.0f * 0x1p-24f);
  XorShift32 quoted{1};
  EXPECT_NEAR(quoted.next_unit(), 0.0000629425f, 1e-10f);
  EXPECT_EQ(quoted.next_unit(), 0.015747428f);
  EXPECT_NEAR(quoted.next_unit(), 0.6164041f, 1e-7f);
}

TEST(XorShift32, SeedingNeverGivesAZeroState) {
  EXPECT_EQ(XorShift32::from_raw_seed(0x0CD15A11u).state, 0x9E3779B9u);
  EXPECT_EQ(XorShift32::from_raw_seed(0x00078438u).state, 0x0CD6DE29u);
  EXPECT_EQ(XorShift32::from_raw_seed(0).state, 0x0CD15A11u);
}

// Each state below is the one whose next output is the given word.
struct OutputCase {
  std::uint32_t state;
  std::uint32_t output;
  float unit;
  bool keeps_sign;
  std::uint32_t pick;
};

TEST(XorShift32, EachDrawReadsOneOutput) {
  const OutputCase cases[] = {
      {0xDAF75BD9u, 0x000000FFu, 0.0f, true, 3},
      {0x88004000u, 0x80000000u, 0.5f, false, 0},
      {0xD66CBCE7u, 0x7FFFFFFFu, 0.49999994f, true, 3},
      {0x5E6CFCE7u, 0xFFFFFFFFu, 0.99999994f, true, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    XorShift32 raw{c.state};
    ASSERT_EQ(raw.next_u32(), c.output);

    XorShift32 unit{c.state};
    EXPECT_EQ(unit.next_unit(), c.unit);
    EXPECT_EQ(unit.state, c.output);

    XorShift32 range{c.state};
    EXPECT_EQ(range.next_in_span(-0.35f, 0.7f), c.unit * 0.7f + -0.35f);

    XorShift32 sign{c.state};
    EXPECT_EQ(sign.next_signed(2.5f), c.keeps_sign ? 2.5f : -2.5f);
    EXPECT_EQ(sign.state, c.output);

    XorShift32 pick{c.state};
    EXPECT_EQ(pick.next_pick_of_four(), c.pick);
    EXPECT_EQ(pick.state, c.output);
  }
}

}  // namespace
