// The ideal clock's runs as the tools step them: nights of one length whose steps of t
// stay even, the nights' clock bits, and frames drawn only from the last refresh of the
// sky layer on, which must be those of a run that draws every frame.
#include "common/ideal_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "even_steps.h"
#include "render_test_frame.h"
#include "scene/frame_clock.h"
#include "scene/scene_seed.h"

namespace {

TEST(IdealNights, EveryStepOfANightIsEvenAndTheNextNightStartsWhereTReachesItsLength) {
  const std::uint64_t night_frames = ideal_night_frames();
  EXPECT_EQ(night_frames, 3'932'082u);  // 18 h 12 min 16 s
  EXPECT_LT(ideal_frame_time(night_frames - 1).t, NIGHT_LENGTH_S);
  EXPECT_TRUE(night_is_over(ideal_frame_time(night_frames).t));
  std::uint64_t uneven = 0;
  float previous_t = ideal_frame_time(0).t;
  for (std::uint64_t index = 1; index < night_frames; ++index) {
    const float t = ideal_frame_time(index).t;
    if (!step_is_even(previous_t, t)) ++uneven;
    previous_t = t;
  }
  EXPECT_EQ(uneven, 0u);
  // The clock run on past a night would not be: a second's steps just past 36 hours are
  // 15.6 ms, and one in fifteen 31.2 ms.
  uneven = 0;
  for (std::uint64_t index = 2 * night_frames; index < 2 * night_frames + 60; ++index) {
    if (!step_is_even(ideal_frame_time(index).t, ideal_frame_time(index + 1).t)) ++uneven;
  }
  EXPECT_GT(uneven, 0u);
}

TEST(IdealNights, EachNightIsSeededFromTheOneBefore) {
  const std::uint64_t n = ideal_night_frames();
  const struct {
    std::uint32_t first_clock_bits;
    std::uint64_t frame_index;
    std::uint32_t clock_bits;
    std::uint64_t frame;
  } cases[] = {
      {7, 0, 7, 0},
      {7, n - 1, 7, n - 1},
      {7, n, 0x9E3779C0u, 0},
      {7, 3 * n + 5, 7u + 3u * 0x9E3779B9u, 5},
      {0xFFFFFFFFu, n + 1, 0x9E3779B8u, 1},
      // The last frame the tools can be asked for, about 828 days in.
      {0, 0xFFFFFFFFu, 1092u * 0x9E3779B9u, 0xFFFFFFFFu - 1092u * n},
  };
  for (const auto& c : cases) {
    const IdealNight night = ideal_night_of(c.first_clock_bits, c.frame_index);
    EXPECT_EQ(night.clock_bits, c.clock_bits) << c.frame_index;
    EXPECT_EQ(night.frame, c.frame) << c.frame_index;
  }
  EXPECT_EQ(next_night_clock_bits(0x61C88647u), 0u);
}

TEST(IdealRun, DrawingFromTheLastSkyRefreshGivesTheFrameOfDrawingEveryFrame) {
  // Around the first refreshes (frames 0, 12, 24: 0.2 s is 12 steps), and later.
  for (const std::uint64_t frames : {1u, 2u, 12u, 13u, 14u, 25u, 200u}) {
    BuiltScene built = built_scene(40, 23, 0xC0FFEEu);
    Scene every_frame_scene = built.scene;
    SkyLayer every_frame_sky = make_sky_layer(40, 23);
    TestFrame every_frame(40, 23, 0u);
    run_ideal_frames(every_frame_scene, built.pictures, every_frame_sky, every_frame.view(),
                     {0, frames, 0});

    const std::uint64_t refresh = last_sky_refresh_frame(frames);
    EXPECT_EQ(refresh, (frames - 1) / 12 * 12) << frames;
    SkyLayer sky = make_sky_layer(40, 23);
    TestFrame frame(40, 23, 0u);
    run_ideal_frames(built.scene, built.pictures, sky, frame.view(), {0, frames, refresh});
    EXPECT_EQ(frame.pixels, every_frame.pixels) << frames;
    EXPECT_EQ(sky.refreshed_at, every_frame_sky.refreshed_at) << frames;
  }
}

}  // namespace
