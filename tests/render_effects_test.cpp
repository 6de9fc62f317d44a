// Glows, stars and sparkles drawn on small hand-made scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include "base/blend.h"
#include "base/sine_cosine.h"
#include "raster/glows.h"
#include "raster/sparkles.h"
#include "raster/stars.h"
#include "render_test_frame.h"
#include "scene/xorshift32.h"

namespace {

// sin of this is exactly 1 in single precision, and of its negation exactly -1.
constexpr float QUARTER_TURN = 1.5707964f;

constexpr std::uint32_t MARKED_BLACK = 0xFF000000u;
constexpr std::uint32_t MARKED_GREY = 0xFF646464u;

std::size_t changed_pixels(const TestFrame& frame, std::uint32_t fill) {
  return static_cast<std::size_t>(std::count_if(frame.pixels.begin(), frame.pixels.end(),
                                                [fill](std::uint32_t p) { return p != fill; }));
}

TEST(DrawGlows, FallsOffToTheEllipseEdgeWhichStaysUntouched) {
  // At t = 12.25 glow 0 is centred at (100.5, 100.5): 220.5 along its cycle, minus 120.
  Scene scene = empty_scene(200, 1005, 1.0f);
  TestFrame frame(200, 1005, MARKED_GREY);
  draw_glows(frame.view(), scene, 12.25f, fastest_instruction_set());
  struct PixelCase {
    std::uint64_t x, y;
    std::uint32_t expected;
  };
  const std::vector<PixelCase> cases = {
      {100, 100, 0x00717171u},  // the exact centre: 8.4 % of the way to white
      {160, 100, MARKED_GREY},  // d2 exactly 1
      {40, 100, MARKED_GREY},   // d2 exactly 1 on the left
      {159, 100, 0x00646464u},  // inside by a sliver: rewritten, too faint to brighten
      {41, 100, 0x00646464u},  {100, 122, MARKED_GREY},  // d2 exactly 1 below
      {100, 78, MARKED_GREY},                            // and above
      {100, 77, MARKED_GREY},                            // outside the box
  };
  for (const PixelCase& c : cases) {
    EXPECT_EQ(frame.at(c.x, c.y), c.expected) << c.x << "," << c.y;
  }
}

TEST(DrawGlows, StartsWithGlowZeroOffScreenAndGlowOneAtItsBand) {
  Scene scene = empty_scene(1920, 1080, 1.0f);
  TestFrame frame(1920, 1080, MARKED_BLACK);
  draw_glows(frame.view(), scene, 0.0f, fastest_instruction_set());
  // Glow 0 is centred at x = -120 and leaves band 0 (rows 86 to 130) alone; glow 1 sits
  // at (120, 280.8).
  const auto untouched_rows_end = frame.pixels.begin() + 258 * 1920;
  EXPECT_TRUE(std::all_of(frame.pixels.begin(), untouched_rows_end,
                          [](std::uint32_t p) { return p == MARKED_BLACK; }));
  EXPECT_EQ(frame.at(120, 280), 0x00151515u);
  EXPECT_EQ(frame.at(181, 280), MARKED_BLACK);
}

// A star whose first tip points right along the row y = 10.4, from a centre at x = 0.2:
// the tip at (10.2, 10.4) is a wedge that covers 0 to 4 sub-samples of nearby pixels.
Star rightward_star() {
  Star star;
  star.x = 0.2f;
  star.y = 10.4f;
  star.size = 10.0f;
  star.twinkle_rate = 1.0f;
  star.spin_rate = 0.0f;
  star.phase = QUARTER_TURN;  // at t = 0: alpha 0.7, full size, first tip at angle 0
  star.colour = {255.0f, 255.0f, 255.0f};
  return star;
}

TEST(DrawStars, CoverageIsTheShareOfFourSubSamplesTimesTheTwinkle) {
  Scene scene = empty_scene(16, 16, 16.0f / 1080.0f);
  scene.stars[0] = rightward_star();
  TestFrame frame(16, 16, MARKED_BLACK);
  draw_stars(frame.view(), scene, 0.0f);
  struct SampleCase {
    std::uint64_t x, y;
    int inside;
  };
  // Channel value of a black pixel moved toward white by (n / 4) x 0.7.
  const std::uint32_t channel_for[] = {0, 44, 89, 133, 178};
  const std::vector<SampleCase> cases = {
      {8, 10, 4}, {9, 10, 3}, {7, 11, 2}, {8, 9, 1}, {10, 10, 0}, {9, 9, 0}, {8, 11, 0},
  };
  for (const SampleCase& c : cases) {
    const std::uint32_t v = channel_for[c.inside];
    const std::uint32_t expected = c.inside == 0 ? MARKED_BLACK : (v << 16) | (v << 8) | v;
    EXPECT_EQ(frame.at(c.x, c.y), expected) << c.x << "," << c.y;
  }
}

TEST(DrawStars, AStarAtTheBottomOfItsTwinkleDrawsNothing) {
  Scene scene = empty_scene(16, 16, 16.0f / 1080.0f);
  Star star = rightward_star();
  star.x = 8.0f;
  star.y = 8.0f;
  star.phase = -QUARTER_TURN;
  scene.stars[0] = star;
  TestFrame frame(16, 16, MARKED_BLACK);
  draw_stars(frame.view(), scene, 0.0f);
  EXPECT_EQ(changed_pixels(frame, MARKED_BLACK), 0u);
}

// Every pixel takes (n / 4) x alpha of its star's colour, n being how many of its four
// sub-samples the point test puts inside: drawing must agree with that test sample for
// sample, for overlapping, turned, partly off-frame stars of many sizes.
TEST(DrawStars, AgreesWithThePointTestAtEverySample) {
  constexpr std::uint64_t WIDTH = 96;
  constexpr std::uint64_t HEIGHT = 64;
  Scene scene = empty_scene(WIDTH, HEIGHT, 1.0f);
  XorShift32 rng{0x57A25u};
  for (Star& star : scene.stars) {
    star.x = rng.next_in_span(-7.0f, 110.0f);
    star.y = rng.next_in_span(-7.0f, 78.0f);
    star.size = rng.next_in_span(2.0f, 28.0f);
    star.twinkle_rate = rng.next_in_span(0.5f, 2.0f);
    star.spin_rate = rng.next_in_span(-0.5f, 1.0f);
    star.phase = rng.next_in_span(0.0f, 6.0f);
    star.colour = StarColours[rng.next_u32() % StarColours.size()];
  }
  for (const float t : {0.0f, 1.3f, 7.9f, 42.25f}) {
    TestFrame frame(WIDTH, HEIGHT, MARKED_GREY);
    draw_stars(frame.view(), scene, t);
    std::vector<std::uint32_t> expected(WIDTH * HEIGHT, MARKED_GREY);
    for (const Star& star : scene.stars) {
      const StarOutline outline = star_outline(star, t);
      const float alpha = std::max(sine(star.twinkle_rate * t + star.phase) * 0.35f + 0.35f, 0.0f);
      if (alpha <= 0.0f) continue;
      for (std::uint64_t y = 0; y < HEIGHT; ++y) {
        for (std::uint64_t x = 0; x < WIDTH; ++x) {
          const auto xf = static_cast<float>(x);
          const auto yf = static_cast<float>(y);
          int n = 0;
          for (const float dy : {0.25f, 0.75f}) {
            for (const float dx : {0.25f, 0.75f}) {
              n += static_cast<int>(star_contains(outline, xf + dx, yf + dy));
            }
          }
          if (n == 0) continue;
          blend_toward(expected[static_cast<std::size_t>(y * WIDTH + x)], star.colour,
                       (static_cast<float>(n) * 0.25f) * alpha);
        }
      }
    }
    EXPECT_EQ(frame.pixels, expected) << "t " << t;
  }
}

TEST(StarContains, SamplesOnAHorizontalEdgesHeightDoNotCrossIt) {
  // A 4 x 4 square traced through ten vertices, clockwise on screen from the top left.
  const StarOutline square{
      {{0, 0}, {2, 0}, {4, 0}, {4, 2}, {4, 4}, {2, 4}, {0, 4}, {0, 3}, {0, 2}, {0, 1}}};
  EXPECT_TRUE(star_contains(square, 2.0f, 2.0f));
  EXPECT_TRUE(star_contains(square, 2.0f, 0.0f));   // top edge: only the side edges cross
  EXPECT_FALSE(star_contains(square, 2.0f, 4.0f));  // bottom edge: nothing crosses
  EXPECT_FALSE(star_contains(square, 5.0f, 2.0f));
  EXPECT_FALSE(star_contains(square, -1.0f, 2.0f));
  EXPECT_FALSE(star_contains(square, 4.0f, 2.0f));  // the crossing must lie strictly right
}

TEST(StarOutline, StartsWithATipFacingUpAndAlternatesRadii) {
  Star star;
  star.x = 50.0f;
  star.y = 40.0f;
  star.size = 10.0f;
  star.phase = 0.0f;  // at t = 0: radius (0.2 x 0 + 0.8) x 10 = 8, inner 3.6
  const StarOutline outline = star_outline(star, 0.0f);
  EXPECT_NEAR(outline[0].x, 50.0f, 1e-5f);
  EXPECT_NEAR(outline[0].y, 32.0f, 1e-5f);
  EXPECT_NEAR(outline[5].y, 43.6f, 1e-5f);  // the notch opposite the first tip
  EXPECT_NEAR(outline[5].x, 50.0f, 1e-5f);
}

Sparkle full_sparkle(float x, float y, float radius, float phase) {
  Sparkle sparkle;
  sparkle.x = x;
  sparkle.y = y;
  sparkle.radius = radius;
  sparkle.twinkle_rate = 2.0f;
  sparkle.phase = phase;  // a quarter turn at t = 0: alpha 0.9, radius as given
  return sparkle;
}

struct SparkleCase {
  const char* what;
  Sparkle sparkle;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> full;       // full alpha 0.9
  std::vector<std::pair<std::uint64_t, std::uint64_t>> untouched;  // top byte kept
  std::optional<std::size_t> changed;  // how many pixels change, where that is known
};

TEST(DrawSparkles, SoftDiscWithAMinimumRadiusOfHalfAPixel) {
  const std::vector<SparkleCase> cases = {
      {"radius 0 becomes 0.5, centred on a pixel",
       full_sparkle(10.5f, 10.5f, 0.0f, QUARTER_TURN),
       {{10, 10}},
       {{11, 10}, {9, 10}, {10, 11}, {10, 9}, {11, 11}},
       1},
      {"radius 0 on a pixel corner: four pixels within one pixel",
       full_sparkle(10.0f, 10.0f, 0.0f, QUARTER_TURN),
       {},
       {{11, 10}, {8, 9}, {10, 11}},
       4},
      {"radius 3: full within r - 0.5, untouched from r + 0.5",
       full_sparkle(10.0f, 10.5f, 3.0f, QUARTER_TURN),
       {{12, 10}, {7, 10}, {10, 12}},
       {{13, 10}, {6, 10}, {10, 14}, {10, 6}},
       std::nullopt},
      {"bottom of the twinkle", full_sparkle(10.5f, 10.5f, 3.0f, -QUARTER_TURN), {}, {}, 0},
  };
  for (const SparkleCase& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene = empty_scene(21, 21, 21.0f / 1080.0f);
    scene.sparkles[0] = c.sparkle;
    TestFrame frame(21, 21, MARKED_BLACK);
    draw_sparkles(frame.view(), scene, 0.0f);
    for (const auto& [x, y] : c.full) EXPECT_EQ(frame.at(x, y), 0x00E5E5E5u) << x << "," << y;
    for (const auto& [x, y] : c.untouched) EXPECT_EQ(frame.at(x, y), MARKED_BLACK) << x << "," << y;
    if (c.changed) {
      EXPECT_EQ(changed_pixels(frame, MARKED_BLACK), *c.changed);
    }
  }
}

TEST(DrawSparkles, OnAPixelCornerEachOfTheFourNeighboursGetsTheEdgeCoverage) {
  Scene scene = empty_scene(21, 21, 21.0f / 1080.0f);
  scene.sparkles[0] = full_sparkle(10.0f, 10.0f, 0.0f, QUARTER_TURN);
  TestFrame frame(21, 21, MARKED_BLACK);
  draw_sparkles(frame.view(), scene, 0.0f);
  // Centres 0.7071 away: coverage (0.5 - 0.7071 + 0.5) x 0.9 = 0.2636.
  for (const auto& [x, y] : {std::pair{9, 9}, {10, 9}, {9, 10}, {10, 10}}) {
    EXPECT_EQ(frame.at(x, y), 0x00434343u) << x << "," << y;
  }
}

}  // namespace
