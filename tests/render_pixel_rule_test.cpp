// The shared pixel rule (blend, clamp-then-truncate, pack) and the bounding-box rule.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "base/blend.h"
#include "raster/pixel_box.h"

namespace {

struct BlendCase {
  std::uint32_t pixel;
  Colour target;
  float coverage;
  std::uint32_t expected;
};

TEST(BlendToward, InterpolatesClampsAndTruncates) {
  const std::vector<BlendCase> cases = {
      // No coverage leaves the word alone, top byte included.
      {0xAB123456u, {255.0f, 255.0f, 255.0f}, 0.0f, 0xAB123456u},
      {0xAB123456u, {255.0f, 255.0f, 255.0f}, -0.5f, 0xAB123456u},
      // Full coverage stores the target; above 1 acts as 1; the top byte is cleared.
      {0xFF000000u, {255.0f, 247.0f, 173.0f}, 1.0f, 0x00FFF7ADu},
      {0x00102030u, {255.0f, 247.0f, 173.0f}, 7.5f, 0x00FFF7ADu},
      // A tiny coverage still rewrites the word, so the top byte goes.
      {0xFF102030u, {255.0f, 255.0f, 255.0f}, 1e-6f, 0x00102030u},
      // Just below 255 truncates to 254; halfway truncates down.
      {0x00000000u, {255.0f, 255.0f, 255.0f}, 0.99999994f, 0x00FEFEFEu},
      {0x00000000u, {255.0f, 101.0f, 3.0f}, 0.5f, 0x007F3201u},
      // Targets beyond the channel range are clamped after interpolating.
      {0x00808080u, {400.0f, -100.0f, 128.0f}, 1.0f, 0x00FF0080u},
      {0x00808080u, {400.0f, -100.0f, 128.0f}, 0.5f, 0x00FF0E80u},
  };
  for (const BlendCase& c : cases) {
    std::uint32_t pixel = c.pixel;
    blend_toward(pixel, c.target, c.coverage);
    EXPECT_EQ(pixel, c.expected) << std::hex << c.pixel << " coverage " << c.coverage;
  }
}

TEST(PackPixel, ClampsBeforeTruncatingTowardZero) {
  EXPECT_EQ(pack_pixel(-0.5f, 0.0f, 0.0f), 0x00000000u);
  EXPECT_EQ(pack_pixel(254.99998f, 255.0f, 300.0f), 0x00FEFFFFu);
  EXPECT_EQ(pack_pixel(1.9999999f, 128.5f, -1e30f), 0x00018000u);
  EXPECT_EQ(pack_pixel(std::nanf(""), INFINITY, -INFINITY), 0x0000FF00u);
}

TEST(SaturatingInt64, MapsNanToZeroAndClampsToTheRange) {
  constexpr auto max = std::numeric_limits<std::int64_t>::max();
  constexpr auto min = std::numeric_limits<std::int64_t>::min();
  const std::vector<std::pair<float, std::int64_t>> cases = {
      {std::nanf(""), 0}, {INFINITY, max}, {-INFINITY, min}, {1e30f, max},
      {-1e30f, min},      {0x1p63f, max},  {-0x1p63f, min},  {0x1p62f, std::int64_t{1} << 62},
      {3.9f, 3},          {-3.9f, -3},     {-0.0f, 0},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(saturating_int64(value), expected) << value;
  }
}

struct BoxCase {
  float left, right, top, bottom;
  bool empty;
  PixelBox expected;  // compared only when not empty
};

TEST(FrameBox, ClampsToTheFrameAndRejectsEmptyBoxes) {
  std::vector<std::uint32_t> pixels(40 * 30);
  const FrameBuffer frame{pixels, 40, 30};
  const std::vector<BoxCase> cases = {
      {2.0f, 5.0f, 3.0f, 7.0f, false, {2, 5, 3, 7}},
      {-10.0f, 100.0f, -1.0f, 31.0f, false, {0, 40, 0, 30}},
      {-1e30f, 1e30f, -INFINITY, INFINITY, false, {0, 40, 0, 30}},
      {-20.0f, 0.0f, 0.0f, 30.0f, true, {}},  // wholly left
      {40.0f, 60.0f, 0.0f, 30.0f, true, {}},  // wholly right
      {0.0f, 40.0f, -9.0f, -1.0f, true, {}},  // wholly above
      {0.0f, 40.0f, 30.0f, 1e30f, true, {}},  // wholly below
      {5.0f, 5.0f, 0.0f, 30.0f, true, {}},    // zero width
      {7.0f, 6.0f, 0.0f, 30.0f, true, {}},    // inverted
      {std::nanf(""), std::nanf(""), 0.0f, 30.0f, true, {}},
      {0.0f, 40.0f, 1e30f, -1e30f, true, {}},
  };
  for (const BoxCase& c : cases) {
    const PixelBox box = frame_box(frame, c.left, c.right, c.top, c.bottom);
    EXPECT_EQ(box.empty(), c.empty) << c.left << " " << c.right << " " << c.top << " " << c.bottom;
    if (!c.empty) {
      EXPECT_EQ(box.x0, c.expected.x0);
      EXPECT_EQ(box.x1, c.expected.x1);
      EXPECT_EQ(box.y0, c.expected.y0);
      EXPECT_EQ(box.y1, c.expected.y1);
    }
  }
}

TEST(FrameBox, CoversTheOnePixelOfAOneByOneFrame) {
  std::vector<std::uint32_t> pixels(1);
  const FrameBuffer frame{pixels, 1, 1};
  const PixelBox box = frame_box(frame, -3.0f, 4.0f, -3.0f, 4.0f);
  ASSERT_FALSE(box.empty());
  EXPECT_EQ(box.x0, 0);
  EXPECT_EQ(box.x1, 1);
  EXPECT_EQ(box.y0, 0);
  EXPECT_EQ(box.y1, 1);
  EXPECT_TRUE(frame_box(frame, 1.0f, 4.0f, 0.0f, 1.0f).empty());
}

}  // namespace
