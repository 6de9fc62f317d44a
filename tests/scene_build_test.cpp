// Scene construction: the sizes that follow the window height (the scene's, its
// pictures' and its sky layer's), the 417 draws and the worked 1920 x 1080 example.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "base/allocation_count.h"
#include "raster/sky.h"
#include "scene/scene.h"
#include "scene/scene_seed.h"

namespace {

// Used for both the scene and the generator it is checked against: the two must start from the
// same raw seed, or the state comparison after the draws means nothing.
constexpr std::uint32_t SIZES_CLOCK_BITS = 0;

struct SizeCase {
  std::uint32_t width;
  std::uint32_t height;
  float scale;
  PictureSizes pictures;
  std::uint64_t sky_width;
  std::uint64_t sky_height;
};

// The scale is the height over 1080 whatever the width, so 1440 x 1080 and 1920 x 1080 share 1.0.
// Picture sizes agree with 220 and 99 times the scale, rounded, and stop at 96 and 48: height 720
// gives 146.67, so 147, while height 300 would give 61 and gets 96. The sky layer is a quarter of
// each side rounded down (1366 gives 341), but at least 1, which the 1 x 1 case holds.
const SizeCase SIZE_CASES[] = {
    {1920, 1080, 1.0f, {220, 99}, 480, 270},      {1440, 1080, 1.0f, {220, 99}, 360, 270},
    {1366, 768, 0.7111111f, {156, 70}, 341, 192}, {2560, 1440, 1.3333334f, {293, 132}, 640, 360},
    {1280, 720, 0.6666667f, {147, 66}, 320, 180}, {640, 480, 0.44444445f, {98, 48}, 160, 120},
    {400, 300, 0.2777778f, {96, 48}, 100, 75},    {1, 1, 0.0009259259f, {96, 48}, 1, 1},
};

TEST(SceneBuild, SizesFollowTheHeightAndConstructionMakesExactly417Draws) {
  for (const auto& c : SIZE_CASES) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    const Scene scene = Scene::build(c.width, c.height, SIZES_CLOCK_BITS);
    EXPECT_EQ(scene.width, c.width);
    EXPECT_EQ(scene.height, c.height);
    EXPECT_EQ(scene.scale, c.scale);
    const PictureSizes pictures = picture_sizes_for_height(c.height);
    EXPECT_EQ(pictures.sprite, c.pictures.sprite);
    EXPECT_EQ(pictures.visitor, c.pictures.visitor);
    const SkyLayer sky = make_sky_layer(c.width, c.height);
    EXPECT_EQ(sky.width, c.sky_width);
    EXPECT_EQ(sky.height, c.sky_height);
    EXPECT_EQ(sky.cells,
              std::vector<std::uint32_t>(allocation_count(c.sky_width * c.sky_height), 0u));
    // A new layer carries the lowest finite float, not 0, because 0 is itself a time a scene can
    // be advanced to.
    EXPECT_EQ(sky.refreshed_at, std::numeric_limits<float>::lowest());

    // Replays the generator apart from the scene. Equal states after 417 steps show that the build
    // made neither one draw more nor one fewer, at every size in the table.
    XorShift32 expected =
        XorShift32::from_raw_seed(raw_scene_seed(c.width, c.height, SIZES_CLOCK_BITS));
    for (int draw = 0; draw < 417; ++draw) expected.next_u32();
    EXPECT_EQ(scene.rng.state, expected.state);

    EXPECT_FALSE(scene.visitor.has_value());
    EXPECT_GE(scene.next_visitor_at, 20.0f);
    EXPECT_LT(scene.next_visitor_at, 60.0f);
    const auto height = static_cast<float>(c.height);
    for (std::size_t i = 0; i < scene.drifters.size(); ++i) {
      const Drifter& drifter = scene.drifters[i];
      EXPECT_EQ(drifter.kind, i % 8);  // each picture shown by drifters i and i + 8
      EXPECT_EQ(drifter.pulse, 1.0f);
      // These bounds are half-open; at height 1080 a drifter starts from 86.4 up to, but not
      // including, 1004.4.
      EXPECT_GE(drifter.y, 0.08f * height);
      EXPECT_LT(drifter.y, 0.93f * height);
      EXPECT_GE(drifter.size, 110.0f * c.scale);
      EXPECT_LT(drifter.size, 200.0f * c.scale);
    }
  }
}

// Floats are compared exactly, so a change in the order of the draws or in the rounding of the
// arithmetic shows up here even when every value stays within its range.
TEST(SceneBuild, MatchesTheWorked1920x1080ExampleWithClockBitsZero) {
  const Scene scene = Scene::build(1920, 1080, 0);

  const Drifter& drifter = scene.drifters[0];
  EXPECT_EQ(drifter.kind, 0u);
  EXPECT_EQ(drifter.x, 400.34558f);
  EXPECT_EQ(drifter.y, 301.33258f);
  EXPECT_EQ(drifter.size, 145.79889f);
  EXPECT_EQ(drifter.vx, 20.61507f);
  EXPECT_EQ(drifter.vy, -15.645761f);
  EXPECT_EQ(drifter.angle, -0.23519334f);
  EXPECT_EQ(drifter.spin, 0.18743405f);
  EXPECT_EQ(drifter.bob_rate, 1.8861516f);
  EXPECT_EQ(drifter.phase, 4.823303f);
  EXPECT_EQ(drifter.pulse, 1.0f);
  EXPECT_EQ(drifter.pulse_rate, 2.3955486f);
  EXPECT_EQ(drifter.pulse_depth, 0.10693513f);

  const Star& star = scene.stars[0];
  EXPECT_EQ(star.x, 1428.5669f);
  EXPECT_EQ(star.y, 317.03387f);
  EXPECT_EQ(star.size, 13.132769f);
  EXPECT_EQ(star.twinkle_rate, 0.7584501f);
  EXPECT_EQ(star.spin_rate, -0.2791597f);
  EXPECT_EQ(star.phase, 2.4507086f);
  EXPECT_EQ(star.colour.red, 179.0f);
  EXPECT_EQ(star.colour.green, 240.0f);
  EXPECT_EQ(star.colour.blue, 255.0f);

  const Sparkle& sparkle = scene.sparkles[0];
  EXPECT_EQ(sparkle.x, 348.43906f);
  EXPECT_EQ(sparkle.y, 819.53064f);
  EXPECT_EQ(sparkle.radius, 4.9363375f);
  EXPECT_EQ(sparkle.twinkle_rate, 1.808126f);
  EXPECT_EQ(sparkle.phase, 0.70359164f);

  EXPECT_EQ(scene.next_visitor_at, 56.5337f);
  // The hand-made scenes of the advance tests start from this state and this visitor time, so a
  // change here must be carried over to them.
  EXPECT_EQ(scene.rng.state, 0xE9D0D008u);
}

TEST(SceneBuild, ASceneRebuiltAfterTheFirstMinuteShowsTheVisitorAtOnce) {
  Scene scene = Scene::build(1920, 1080, 0);
  // The build sets the visitor's time below 60, so a first frame at 300 is already past it. The
  // late frame brings in one visitor and costs no extra draws: size and state match an entry at
  // 56.5337.
  scene.advance(300.0f, 0.0f);
  ASSERT_TRUE(scene.visitor.has_value());
  EXPECT_EQ(scene.visitor->size, 76.28229f);  // the same draws as the worked entry
  EXPECT_EQ(scene.rng.state, 0x40CBF051u);
}

}  // namespace
