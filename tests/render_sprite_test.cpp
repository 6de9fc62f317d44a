// Sprite drawing on hand-made pictures: exact-sample compositing, the alpha threshold,
// the shadow's offset and strength, and what is not drawn at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "base/allocation_count.h"
#include "raster/sprite_drawing.h"
#include "render_test_frame.h"

namespace {

using Texel = std::array<std::uint8_t, 4>;  // premultiplied R G B A

// Texels run row by row from the top left, so bitmap pixel (i, j) is texels[j * width + i].
// Nothing checks the count: the caller must pass width x height of them, since the mask is sized
// from the dimensions alone.
SpriteImage make_image(std::uint64_t width, std::uint64_t height, const std::vector<Texel>& texels,
                       std::uint8_t mask_value) {
  SpriteImage image;
  image.width = width;
  image.height = height;
  for (const Texel& texel : texels)
    image.pixels.insert(image.pixels.end(), texel.begin(), texel.end());
  // One value fills the whole mask, so the shadow's strength does not depend on where it is
  // sampled. Tests that draw only the sprite pass give 0.
  image.shadow_mask.assign(allocation_count(width * height), mask_value);
  image.content_width = static_cast<float>(width);
  image.glow_colour = {200.0f, 100.0f, 50.0f};
  return image;
}

// The top byte is set because compositing clears it, which exposes a write that leaves the colour
// as it was. Alpha 1 with blue 1 over this fill gives 1 + 200 x 254 / 255 = 200.2, truncated to
// 200 again: only the top byte tells 0x000000C8 from the fill.
constexpr std::uint32_t MARKED_BLUE = 0xFF0000C8u;

// Whole words are compared, top byte included. Used beside checks of single pixels, the count
// catches stray writes elsewhere in the frame.
std::size_t changed_pixels(const TestFrame& frame, std::uint32_t fill) {
  return static_cast<std::size_t>(std::count_if(frame.pixels.begin(), frame.pixels.end(),
                                                [fill](std::uint32_t p) { return p != fill; }));
}

TEST(SpritePass, ExactSamplesCompositeThePicturePixelForPixel) {
  const SpriteImage image = make_image(4, 3,
                                       {
                                           {255, 0, 0, 255},
                                           {64, 0, 0, 128},
                                           {0, 0, 0, 0},
                                           {0, 0, 1, 1},
                                           {10, 20, 30, 255},
                                           {0, 0, 0, 0},
                                           {0, 0, 0, 0},
                                           {0, 0, 0, 0},
                                           {0, 0, 0, 0},
                                           {0, 0, 0, 0},
                                           {0, 0, 0, 0},
                                           {255, 255, 255, 255},
                                       },
                                       0);
  TestFrame frame(24, 24, MARKED_BLUE);
  // Centre minus half the bitmap is (10.5, 10.5): bitmap pixel (i, j) lands on frame
  // pixel (10 + i, 10 + j) exactly.
  draw_sprite_pass(frame.view(), image, 12.5f, 12.0f, 1.0f, 0.0f, SpritePass::Sprite,
                   fastest_instruction_set());
  struct PixelCase {
    std::uint64_t x, y;
    std::uint32_t expected;
  };
  const std::vector<PixelCase> cases = {
      {10, 10, 0x00FF0000u},  // opaque: the picture's colour whatever was there
      {11, 10, 0x00400063u},  // half covered: 64 + 0, 0 + 0, 0 + 200 x (1 - 128 / 255)
      {12, 10, MARKED_BLUE},  // transparent: untouched
      {13, 10, 0x000000C8u},  // alpha 1 is above the threshold: composited
      {10, 11, 0x000A141Eu}, {13, 12, 0x00FFFFFFu},
  };
  for (const PixelCase& c : cases) {
    EXPECT_EQ(frame.at(c.x, c.y), c.expected) << c.x << "," << c.y;
  }
  // Three texels of the first row, one of the second and one of the third have nonzero alpha; the
  // other seven must leave the fill alone.
  EXPECT_EQ(changed_pixels(frame, MARKED_BLUE), 5u);
}

// The threshold is strict: filtered alpha of exactly 0.5 is skipped. The second texel is empty, so
// filtering between the two scales the first one's alpha by 1 - u. A centre of 11.25 gives u =
// 0.25 and a weight of 0.75; 10.75 gives u = 0.75 and a weight of 0.25.
TEST(SpritePass, LeavesPixelsWithAtMostHalfAUnitOfFilteredAlpha) {
  struct ThresholdCase {
    std::uint8_t alpha;
    float centre_x;  // sets the sample of frame pixel (10, 10) to u = 11.5 - centre_x
    bool composited;
  };
  const std::vector<ThresholdCase> cases = {
      {1, 11.0f, false},   // 1 x 0.5 = 0.5 exactly
      {2, 11.0f, true},    // 2 x 0.5 = 1
      {1, 11.25f, true},   // 1 x 0.75
      {1, 10.75f, false},  // 1 x 0.25
      {1, 11.5f, true},    // exact sample, 1 x 1
  };
  for (const ThresholdCase& c : cases) {
    const SpriteImage image = make_image(2, 1, {{0, 0, 0, c.alpha}, {0, 0, 0, 0}}, 0);
    TestFrame frame(24, 24, 0xFFFFFFFFu);
    // Vertically the sample is exact, 11 - 0.5 = 10.5 being the centre of row 10, so only centre_x
    // affects the filtered alpha.
    draw_sprite_pass(frame.view(), image, c.centre_x, 11.0f, 1.0f, 0.0f, SpritePass::Sprite,
                     fastest_instruction_set());
    const std::uint32_t pixel = frame.at(10, 10);
    if (c.composited) {
      // Black over white only darkens slightly: filtered alpha 1 leaves 255 x 254 / 255 = 254. The
      // test therefore asks for a cleared top byte and a blue below 255, not for an exact word.
      EXPECT_EQ(pixel >> 24, 0u) << int{c.alpha} << " at " << c.centre_x;
      EXPECT_LT(pixel & 0xFFu, 255u) << int{c.alpha} << " at " << c.centre_x;
    } else {
      EXPECT_EQ(pixel, 0xFFFFFFFFu) << int{c.alpha} << " at " << c.centre_x;
    }
  }
}

TEST(SpritePass, DrawsThePartThatOverlapsTheFrameEdge) {
  std::vector<Texel> texels;
  for (std::uint8_t j = 0; j < 3; ++j) {
    for (std::uint8_t i = 0; i < 4; ++i) {
      // Red encodes the column and green the row, so a picture shifted or wrongly cropped at the
      // edge shows up as a wrong colour. The largest values, 180 and 160, fit a byte.
      texels.push_back(
          {static_cast<std::uint8_t>(i * 60), static_cast<std::uint8_t>(j * 80), 7, 255});
    }
  }
  const SpriteImage image = make_image(4, 3, texels, 0);
  TestFrame frame(8, 24, MARKED_BLUE);
  // Bitmap columns 0 and 1 fall left of the frame; 2 and 3 land on frame columns 0 and 1.
  draw_sprite_pass(frame.view(), image, 0.5f, 12.0f, 1.0f, 0.0f, SpritePass::Sprite,
                   fastest_instruction_set());
  for (std::uint64_t j = 0; j < 3; ++j) {
    EXPECT_EQ(frame.at(0, 10 + j), (120u << 16) | ((j * 80) << 8) | 7u);
    EXPECT_EQ(frame.at(1, 10 + j), (180u << 16) | ((j * 80) << 8) | 7u);
  }
  EXPECT_EQ(changed_pixels(frame, MARKED_BLUE), 6u);
}

// A one-pixel picture centred on c lands on pixel c - 1, so a hit at (27, 41) puts the shadow's
// centre at (28, 42), which is 8 right and 12 down of the drifter. Scale 2 doubles that to 16 and
// 24, hence (35, 53). The angle of 0.3 expects the same pixel as 0: the offset does not turn with
// the picture.
TEST(DrawSprite, ShadowIsOffsetInScreenPixelsWhateverTheAngle) {
  struct ShadowCase {
    float scale;
    float angle;
    std::uint8_t mask;
    std::uint64_t x, y;
    std::uint32_t expected;
  };
  // A drifter at (20, 30) whose one-pixel picture is transparent: only the shadow shows.
  const std::vector<ShadowCase> cases = {
      {1.0f, 0.0f, 255, 27, 41, 0x006E371Bu},  // 55 % of the way to (200, 100, 50)
      {1.0f, 0.3f, 255, 27, 41, 0x006E371Bu},
      {2.0f, 0.0f, 255, 35, 53, 0x006E371Bu},
      {1.0f, 0.0f, 128, 27, 41, 0x00371B0Du},
  };
  for (const ShadowCase& c : cases) {
    const SpriteImage image = make_image(1, 1, {{0, 0, 0, 0}}, c.mask);
    Drifter drifter;
    drifter.x = 20.0f;
    drifter.y = 30.0f;
    drifter.size = 1.0f;
    drifter.angle = c.angle;
    // The fill is black under a set top byte, so the result is the glow colour times the coverage.
    // Mask 128 gives 0.55 x 128 / 255 = 0.276, and 200, 100 and 50 become 55, 27 and 13.
    TestFrame frame(64, 64, MARKED_BLUE & 0xFF000000u);
    draw_sprite(frame.view(), image, drifter, c.scale, fastest_instruction_set());
    EXPECT_EQ(frame.at(c.x, c.y), c.expected) << c.scale << " " << c.angle;
    EXPECT_EQ(changed_pixels(frame, 0xFF000000u), 1u) << c.scale << " " << c.angle;
  }
}

TEST(DrawSprite, DrawsNothingForAnEmptyScaleOrAPlaceOutsideTheFrame) {
  struct NothingCase {
    const char* what;
    float x, y, size, pulse;
  };
  const std::vector<NothingCase> cases = {
      {"size 0", 20.0f, 20.0f, 0.0f, 1.0f},
      {"negative size", 20.0f, 20.0f, -5.0f, 1.0f},
      {"pulse 0", 20.0f, 20.0f, 4.0f, 0.0f},
      {"left of the frame", -30.0f, 20.0f, 4.0f, 1.0f},
      {"below the frame", 20.0f, 90.0f, 4.0f, 1.0f},
      {"NaN position", std::nanf(""), 20.0f, 4.0f, 1.0f},
  };
  // Picture and mask are both fully opaque, so either the sprite or its shadow would change the
  // frame if it were drawn. The outside positions are far enough away that the shadow's offset
  // cannot bring it back in.
  const SpriteImage image = make_image(4, 4, std::vector<Texel>(16, {9, 9, 9, 255}), 255);
  for (const NothingCase& c : cases) {
    Drifter drifter;
    drifter.x = c.x;
    drifter.y = c.y;
    drifter.size = c.size;
    drifter.pulse = c.pulse;
    TestFrame frame(40, 40, MARKED_BLUE);
    draw_sprite(frame.view(), image, drifter, 1.0f, fastest_instruction_set());
    EXPECT_EQ(changed_pixels(frame, MARKED_BLUE), 0u) << c.what;
  }
}

}  // namespace
