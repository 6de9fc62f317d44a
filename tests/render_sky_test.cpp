// The sky layer: gradient stops, the refresh rule, cell values and the enlargement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "raster/sky.h"
#include "render_test_frame.h"

namespace {

const InstructionSet FASTEST = fastest_instruction_set();

struct StopCase {
  float s;
  Colour expected;
};

TEST(SkyColour, InterpolatesBetweenStops) {
  const std::vector<StopCase> cases = {
      {0.0f, {255.0f, 179.0f, 217.0f}},
      {0.2f, {243.5f, 179.0f, 228.5f}},
      {0.4f, {232.0f, 179.0f, 240.0f}},
      {0.75f, {179.0f, 223.0f, 255.0f}},
      {0.9f, {155.6f, 209.2f, 253.2f}},
      {1.0f, {140.0f, 200.0f, 252.0f}},
      // Below stop 0 the first segment's factor is clamped to 0.
      {-3.0f, {255.0f, 179.0f, 217.0f}},
      {std::nanf(""), {140.0f, 200.0f, 252.0f}},
  };
  for (const StopCase& c : cases) {
    const Colour colour = sky_colour(c.s);
    EXPECT_EQ(colour.red, c.expected.red) << c.s;
    EXPECT_EQ(colour.green, c.expected.green) << c.s;
    EXPECT_EQ(colour.blue, c.expected.blue) << c.s;
  }
}

TEST(RefreshSky, RefreshesOnTheFirstFrameAndThenEveryFifthOfASecond) {
  const Scene scene = empty_scene(8, 8, 8.0f / 1080.0f);
  SkyLayer sky = make_sky_layer(8, 8);
  refresh_sky(sky, scene, 1.0f, FASTEST);
  EXPECT_EQ(sky.refreshed_at, 1.0f);
  EXPECT_NE(sky.cells[0], 0u);

  constexpr std::uint32_t marker = 0xFF123456u;
  std::fill(sky.cells.begin(), sky.cells.end(), marker);
  for (const float t : {1.19f, 1.0f, 0.5f, std::nanf("")}) {
    refresh_sky(sky, scene, t, FASTEST);
    EXPECT_EQ(sky.refreshed_at, 1.0f) << t;
    EXPECT_EQ(sky.cells[0], marker) << t;
  }
  // 1.2f - 1.0f rounds to just above 0.2f.
  refresh_sky(sky, scene, 1.2f, FASTEST);
  EXPECT_EQ(sky.refreshed_at, 1.2f);
  EXPECT_NE(sky.cells[0], marker);
}

TEST(RefreshSky, RefreshesAtAnyTimeWhileTheStampIsTheLowestFiniteValue) {
  for (const float t : {0.0f, 1e-30f, 3600.0f}) {
    const Scene scene = empty_scene(8, 8, 8.0f / 1080.0f);
    SkyLayer sky = make_sky_layer(8, 8);
    refresh_sky(sky, scene, t, FASTEST);
    EXPECT_EQ(sky.refreshed_at, t);
  }
}

// Expected cells come from a separate single-precision evaluation of the formulas at
// t = 0, where the sine and cosine of the centre's path are exact.
TEST(RefreshSky, ComputesCellsAtTheirBlockCentres) {
  struct CellCase {
    std::uint64_t width, height;
    std::vector<std::uint32_t> expected;
  };
  const std::vector<CellCase> cases = {
      // All four cells lie within 55 % of the half-diagonal: vignette factor 1.
      {8, 8, {0xF0B3E7u, 0xECB3EBu, 0xEBB3ECu, 0xE8B3EFu}},
      // One cell evaluated at (2, 2), at the gradient's edge and the vignette's darkest.
      {1, 1, {0x6D9CC4u}},
      // Narrower and lower than 8 pixels: still one cell, at (2, 2).
      {3, 7, {0xF6B3E1u}},
  };
  for (const CellCase& c : cases) {
    const Scene scene = empty_scene(c.width, c.height, static_cast<float>(c.height) / 1080.0f);
    SkyLayer sky = make_sky_layer(c.width, c.height);
    refresh_sky(sky, scene, 0.0f, FASTEST);
    EXPECT_EQ(sky.cells, c.expected) << c.width << "x" << c.height;
  }
  const Scene scene = empty_scene(40, 24, 24.0f / 1080.0f);
  SkyLayer sky = make_sky_layer(40, 24);
  refresh_sky(sky, scene, 0.0f, FASTEST);
  ASSERT_EQ(sky.cells.size(), 60u);
  EXPECT_EQ(sky.cells[0], 0xBC93C4u);   // corner: darkened
  EXPECT_EQ(sky.cells[24], 0xFEB3D9u);  // next to the gradient's centre
  EXPECT_EQ(sky.cells[59], 0xAD9FC8u);  // opposite corner
}

TEST(UpscaleSky, FillsFourByFourBlocksAndRepeatsTheLastCell) {
  SkyLayer sky = make_sky_layer(10, 9);
  ASSERT_EQ(sky.width, 2u);
  ASSERT_EQ(sky.height, 2u);
  sky.cells = {0x000001u, 0x000002u, 0x000003u, 0x000004u};
  TestFrame frame(10, 9, 0xFFFFFFFFu);
  upscale_sky(sky, frame.view());
  for (std::uint64_t y = 0; y < 9; ++y) {
    for (std::uint64_t x = 0; x < 10; ++x) {
      const std::uint32_t expected = (y < 4 ? 1u : 3u) + (x < 4 ? 0u : 1u);
      EXPECT_EQ(frame.at(x, y), expected) << x << "," << y;
    }
  }
}

TEST(UpscaleSky, RepeatsTheLastColumnsOfAWidthThatIsNotAMultipleOfFour) {
  SkyLayer sky = make_sky_layer(1366, 5);
  ASSERT_EQ(sky.width, 341u);
  std::iota(sky.cells.begin(), sky.cells.end(), 0u);
  TestFrame frame(1366, 5, 0xFFFFFFFFu);
  upscale_sky(sky, frame.view());
  for (std::uint64_t y = 0; y < 5; ++y) {
    EXPECT_EQ(frame.at(0, y), 0u);
    EXPECT_EQ(frame.at(1363, y), 340u);
    EXPECT_EQ(frame.at(1364, y), 340u);
    EXPECT_EQ(frame.at(1365, y), 340u);
    EXPECT_EQ(frame.at(1359, y), 339u);
  }
}

// A band's first row is built from the cells even inside a cell row, since the row above
// it may belong to a band still to be drawn: a wide frame of a width that is not a
// multiple of four, drawn in bands that start and end inside cell rows, gives every pixel
// its nearest cell.
TEST(UpscaleSky, GivesEveryPixelOfAWideFrameItsCellInAnyBand) {
  const std::uint64_t width = 4103;
  const std::uint64_t height = 11;
  SkyLayer sky = make_sky_layer(width, height);
  ASSERT_EQ(sky.width, 1025u);
  ASSERT_EQ(sky.height, 2u);
  std::iota(sky.cells.begin(), sky.cells.end(), 0u);
  TestFrame frame(width, height, 0xFFFFFFFFu);
  for (const RowBand band : {RowBand{0, 1}, RowBand{1, 6}, RowBand{6, 11}}) {
    upscale_sky(sky, frame.view(), band);
  }
  for (std::uint64_t y = 0; y < height; ++y) {
    for (std::uint64_t x = 0; x < width; ++x) {
      const std::uint64_t cell =
          std::min<std::uint64_t>(y / 4, 1) * sky.width + std::min<std::uint64_t>(x / 4, 1024);
      ASSERT_EQ(frame.at(x, y), cell) << x << "," << y;
    }
  }
}

TEST(UpscaleSky, FillsAOneByOneFrameFromItsOneCell) {
  SkyLayer sky = make_sky_layer(1, 1);
  sky.cells = {0x00ABCDEFu};
  TestFrame frame(1, 1, 0xFFFFFFFFu);
  upscale_sky(sky, frame.view());
  EXPECT_EQ(frame.at(0, 0), 0x00ABCDEFu);
}

}  // namespace
