// The vector row loops (AVX2, AVX-512) against the scalar rule: whole frames, single
// sprite passes over random pictures, clipped by the frame edges and turned, and the
// glows at random times and scales must come out word for word the same; and passing by
// the empty parts of a picture must change nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "base/allocation_count.h"
#include "base/instruction_set.h"
#include "base/sine_cosine.h"
#include "instruction_sets.h"
#include "raster/glows.h"
#include "raster/pixel_box.h"
#include "raster/sprite_drawing.h"
#include "raster/sprite_rows.h"
#include "render_test_frame.h"
#include "scene/scene.h"
#include "scene/xorshift32.h"
#include "sprites/sprite_occupancy.h"

namespace {

// The vector paths this processor can run, each to be compared with the scalar rule.
std::vector<InstructionSet> vector_paths() {
  return runnable_instruction_sets({InstructionSet::Avx2, InstructionSet::Avx512});
}

std::vector<std::uint32_t> rendered_frames(InstructionSet path, std::uint32_t width,
                                           std::uint32_t height, std::uint32_t clock_bits,
                                           std::uint64_t frames) {
  return rendered_run(width, height, clock_bits, frames, {.instruction_set = path});
}

TEST(RenderPaths, AVectorSetOnABuildWithoutVectorLoopsFallsBackToThePortableLoops) {
  if constexpr (X86_VECTOR_LOOPS) {
    GTEST_SKIP() << "this build has the vector loops";
  } else {
    // Pictures prepared and a frame drawn with each set named: every loop the set would
    // choose falls back to the portable one, none is left out.
    const std::vector<std::uint32_t> portable =
        rendered_frames(InstructionSet::Scalar, 333, 201, 0x5eed, 30);
    for (const InstructionSet named : {InstructionSet::Avx2, InstructionSet::Avx512}) {
      EXPECT_EQ(rendered_frames(named, 333, 201, 0x5eed, 30), portable) << static_cast<int>(named);
    }
  }
}

TEST(RenderPaths, WholeFramesAreTheSameOnEveryPath) {
  if (vector_paths().empty()) GTEST_SKIP() << "the processor has no AVX2";
  struct Case {
    std::uint32_t width, height, clock_bits;
    std::uint64_t frames;
  };
  const std::vector<Case> cases = {
      {1366, 768, 0xCAFEF00Du, 3}, {333, 201, 0x12345678u, 30}, {1, 1, 7, 2},
      {160, 90, 6, 1500},  // the visitor is crossing
      {1001, 77, 3, 600},  // sprites turned and cut by all four edges
  };
  for (const Case& c : cases) {
    const std::vector<std::uint32_t> rule =
        rendered_frames(InstructionSet::Scalar, c.width, c.height, c.clock_bits, c.frames);
    for (const InstructionSet path : vector_paths()) {
      EXPECT_EQ(rule, rendered_frames(path, c.width, c.height, c.clock_bits, c.frames))
          << instruction_set_name(path) << ", " << c.width << "x" << c.height << " after "
          << c.frames << " frames";
    }
  }
}

// A picture with transparent and opaque stretches, partial alpha and a ragged mask, set
// in a margin of zeros so that its extents are smaller than the bitmap.
SpriteImage random_image(XorShift32& rng, std::uint64_t width, std::uint64_t height,
                         std::uint64_t margin) {
  SpriteImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(allocation_count(4 * width * height), 0);
  image.shadow_mask.assign(allocation_count(width * height), 0);
  for (std::uint64_t y = margin; y + margin < height; ++y) {
    for (std::uint64_t x = margin; x + margin < width; ++x) {
      const std::uint32_t bits = rng.next_u32();
      const std::uint32_t kind = bits % 4;
      const std::uint8_t alpha = kind == 0   ? 0
                                 : kind == 1 ? 255
                                             : static_cast<std::uint8_t>(bits >> 8);
      std::uint8_t* texel = image.pixels.data() + 4 * (y * width + x);
      for (int c = 0; c < 3; ++c) {
        texel[c] = static_cast<std::uint8_t>(((bits >> (8 * c + 2)) & 255u) * alpha / 255u);
      }
      texel[3] = alpha;
      image.shadow_mask[static_cast<std::size_t>(y * width + x)] =
          static_cast<std::uint8_t>(bits >> 24);
    }
  }
  image.content_width = static_cast<float>(width);
  image.glow_colour = {255.0f, 170.0f, 0.0f};
  return image;
}

std::vector<std::uint32_t> random_words(XorShift32& rng, std::size_t count) {
  std::vector<std::uint32_t> words(count);
  // Top bytes set too: the rule keeps them in every pixel it leaves alone.
  for (std::uint32_t& word : words) word = rng.next_u32();
  return words;
}

struct PassCase {
  float cx, cy, k, angle;
};

// Centres inside, near and beyond every edge; enlarged, reduced and exact scales; turned
// by small and large angles, including a quarter turn where the rows run along v.
std::vector<PassCase> pass_cases(std::uint64_t frame_width, std::uint64_t frame_height) {
  const auto w = static_cast<float>(frame_width);
  const auto h = static_cast<float>(frame_height);
  return {
      {w * 0.5f, h * 0.5f, 1.0f, 0.0f},        {w * 0.5f + 0.5f, h * 0.5f, 1.0f, 0.0f},
      {3.3f, h * 0.4f, 1.7f, 0.21f},           {w - 2.6f, 5.1f, 2.3f, -0.3f},
      {w * 0.3f, h - 1.2f, 0.61f, 1.5707964f}, {-7.5f, -4.25f, 3.1f, 2.9f},
      {w + 6.0f, h + 9.0f, 2.9f, -4.1f},       {w * 0.7f, h * 0.2f, 0.33f, 3.1415927f},
      {w * 0.5f, h * 0.5f, 5.5f, 0.7853982f},  {w * 0.45f, h * 0.55f, 1.0f, -0.0001f},
  };
}

std::vector<std::uint32_t> drawn_pass(InstructionSet path, const SpriteImage& image,
                                      const std::vector<std::uint32_t>& background,
                                      std::uint64_t width, std::uint64_t height, const PassCase& c,
                                      SpritePass pass) {
  TestFrame frame(width, height, 0);
  frame.pixels = background;
  draw_sprite_pass(frame.view(), image, c.cx, c.cy, c.k, c.angle, pass, path);
  return frame.pixels;
}

TEST(RenderPaths, SpritePassesAreTheSameOnEveryPath) {
  if (vector_paths().empty()) GTEST_SKIP() << "the processor has no AVX2";
  XorShift32 rng{0x9E3779B9u};
  struct Size {
    std::uint64_t frame_width, frame_height, image_width, image_height, margin;
  };
  const std::vector<Size> sizes = {{97, 61, 23, 17, 3},
                                   {333, 201, 40, 61, 0},
                                   {50, 50, 2, 2, 0},
                                   {64, 31, 9, 1, 0},
                                   {20, 20, 1, 1, 0}};
  // A shadow colour outside [0, 255] needs the clamp that the vector loops leave out for
  // ordinary colours.
  const std::vector<Colour> glow_colours = {{255.0f, 170.0f, 0.0f}, {300.0f, -20.0f, 127.5f}};
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const Size& size = sizes[i];
    SpriteImage image = random_image(rng, size.image_width, size.image_height, size.margin);
    image.glow_colour = glow_colours[i % glow_colours.size()];
    compute_sprite_occupancy(image);
    const std::vector<std::uint32_t> background =
        random_words(rng, allocation_count(size.frame_width * size.frame_height));
    for (const PassCase& c : pass_cases(size.frame_width, size.frame_height)) {
      for (const SpritePass pass : {SpritePass::Shadow, SpritePass::Sprite}) {
        const std::vector<std::uint32_t> rule =
            drawn_pass(InstructionSet::Scalar, image, background, size.frame_width,
                       size.frame_height, c, pass);
        for (const InstructionSet path : vector_paths()) {
          EXPECT_EQ(rule, drawn_pass(path, image, background, size.frame_width, size.frame_height,
                                     c, pass))
              << instruction_set_name(path) << ", " << size.image_width << "x" << size.image_height
              << " picture in a " << size.frame_width << "x" << size.frame_height << " frame at ("
              << c.cx << ", " << c.cy << "), k " << c.k << ", angle " << c.angle
              << (pass == SpritePass::Shadow ? ", shadow" : ", sprite");
        }
      }
    }
  }
}

// The shadow takes its mask byte at the nearest texel, halves away from zero. A sample
// one unit in the last place below a half (0.5 - 2^-25) must still round down, which a
// vector shortcut that adds a half before truncating gets wrong.
TEST(RenderPaths, ShadowSamplesJustBelowAHalfRoundDown) {
  if (vector_paths().empty()) GTEST_SKIP() << "the processor has no AVX2";
  SpriteImage image;
  image.width = 1;
  image.height = 4;
  image.pixels.assign(allocation_count(4 * image.width * image.height), 0);
  image.shadow_mask.assign(allocation_count(image.width * image.height), 255);
  image.content_width = 1.0f;
  image.glow_colour = {255.0f, 170.0f, 0.0f};
  compute_sprite_occupancy(image);
  // Column 0: dx = 0.5 - (0.5 + 2^-24) = -2^-24 and k = 2, so u = -2^-25 + 0.5.
  const PassCase c{0.5f + 0x1p-24f, 2.0f, 2.0f, 0.0f};
  const std::vector<std::uint32_t> background(8 * 8, 0x00102030u);
  const std::vector<std::uint32_t> rule =
      drawn_pass(InstructionSet::Scalar, image, background, 8, 8, c, SpritePass::Shadow);
  ASSERT_NE(rule[2 * 8], background[2 * 8]) << "the sample rounds to column 0 and is shaded";
  for (const InstructionSet path : vector_paths()) {
    EXPECT_EQ(rule, drawn_pass(path, image, background, 8, 8, c, SpritePass::Shadow))
        << instruction_set_name(path);
  }
}

std::vector<std::uint32_t> drawn_glows(InstructionSet path, const Scene& scene,
                                       const std::vector<std::uint32_t>& background, float t) {
  TestFrame frame(scene.width, scene.height, 0);
  frame.pixels = background;
  draw_glows(frame.view(), scene, t, path);
  return frame.pixels;
}

TEST(RenderPaths, GlowsAreTheSameOnEveryPath) {
  if (vector_paths().empty()) GTEST_SKIP() << "the processor has no AVX2";
  XorShift32 rng{0x5EEDu};
  struct Size {
    std::uint64_t width, height;
  };
  // Narrower than one step, a few steps with a short last one, and wide; at large
  // scales the glows are cut by every edge, and drifting they wrap past both sides.
  const std::vector<Size> sizes = {{1, 1}, {7, 3}, {23, 40}, {333, 201}, {1001, 77}, {1920, 1080}};
  const std::vector<float> scales = {0.0f, 0.013f, 0.29f, 1.0f, 1.37f, 4.6f};
  for (const Size& size : sizes) {
    const std::vector<std::uint32_t> background =
        random_words(rng, allocation_count(size.width * size.height));
    for (const float scale : scales) {
      const Scene scene = empty_scene(size.width, size.height, scale);
      for (int draw = 0; draw < 4; ++draw) {
        const float t = static_cast<float>(rng.next_u32() % 1000000u) * 0.0137f;
        const std::vector<std::uint32_t> rule =
            drawn_glows(InstructionSet::Scalar, scene, background, t);
        for (const InstructionSet path : vector_paths()) {
          EXPECT_EQ(rule, drawn_glows(path, scene, background, t))
              << instruction_set_name(path) << ", " << size.width << "x" << size.height
              << ", scale " << scale << ", t " << t;
        }
      }
    }
  }
}

TEST(SpriteOccupancy, ExtentsHoldExactlyTheNonzeroBytes) {
  XorShift32 rng{17};
  SpriteImage image = random_image(rng, 30, 20, 0);
  std::fill(image.pixels.begin(), image.pixels.end(), 0);
  std::fill(image.shadow_mask.begin(), image.shadow_mask.end(), 0);
  image.pixels[4 * (5 * 30 + 7) + 3] = 1;    // alpha at column 7, row 5
  image.pixels[4 * (12 * 30 + 21) + 3] = 9;  // and at column 21, row 12
  image.pixels[4 * (2 * 30 + 1) + 0] = 200;  // a colour byte alone does not count
  image.shadow_mask[0] = 3;
  image.shadow_mask[19 * 30 + 4] = 1;
  compute_sprite_occupancy(image);
  EXPECT_EQ(image.alpha_extent.first_column, 7u);
  EXPECT_EQ(image.alpha_extent.end_column, 22u);
  EXPECT_EQ(image.alpha_extent.first_row, 5u);
  EXPECT_EQ(image.alpha_extent.end_row, 13u);
  EXPECT_EQ(image.mask_extent.first_column, 0u);
  EXPECT_EQ(image.mask_extent.end_column, 5u);
  EXPECT_EQ(image.mask_extent.first_row, 0u);
  EXPECT_EQ(image.mask_extent.end_row, 20u);

  std::fill(image.pixels.begin(), image.pixels.end(), 0);
  std::fill(image.shadow_mask.begin(), image.shadow_mask.end(), 0);
  compute_sprite_occupancy(image);
  EXPECT_GE(image.alpha_extent.first_column, image.alpha_extent.end_column);
  EXPECT_GE(image.mask_extent.first_row, image.mask_extent.end_row);
}

// The pass by the rule alone: every pixel of the box around the picture goes through
// the scalar row loop, without any of the narrowing that drawing does first.
std::vector<std::uint32_t> drawn_by_rule(const SpriteImage& image,
                                         const std::vector<std::uint32_t>& background,
                                         std::uint64_t width, std::uint64_t height,
                                         const PassCase& c, SpritePass pass) {
  std::vector<std::uint32_t> pixels = background;
  const float wf = static_cast<float>(image.width);
  const float hf = static_cast<float>(image.height);
  const float reach = (std::sqrt(hf * hf + wf * wf) * 0.5f) * c.k + 2.0f;
  const FrameBuffer frame{pixels, width, height};
  const PixelBox box = frame_box(frame, std::floor(c.cx - reach), std::ceil(c.cx + reach),
                                 std::floor(c.cy - reach), std::ceil(c.cy + reach));
  const SpriteMapping mapping{
      c.cx, sine(c.angle), cosine(c.angle), 1.0f / c.k, wf * 0.5f, hf * 0.5f, wf, hf};
  const SpriteBitmap bitmap{image.pixels.data(), image.shadow_mask.data(), image.width,
                            image.height, image.glow_colour};
  for (std::int64_t y = box.y0; y < box.y1; ++y) {
    const float dy = pixel_centre(y) - c.cy;
    const SpriteRow row{pixels.data() + static_cast<std::uint64_t>(y) * width, box.x0, box.x1,
                        mapping.sn * dy, dy * mapping.cs};
    if (pass == SpritePass::Shadow) {
      shade_row_scalar(row, mapping, bitmap);
    } else {
      composite_row_scalar(row, mapping, bitmap);
    }
  }
  return pixels;
}

// Drawing visits only the rows and the stretches of rows that can change; whatever it
// passes by, the rule would have left alone, on every path.
TEST(SpriteDrawing, PassesByOnlyPixelsTheRuleLeavesAlone) {
  XorShift32 rng{0xB0B0CAFEu};
  std::vector<InstructionSet> paths = vector_paths();
  paths.push_back(InstructionSet::Scalar);
  struct Size {
    std::uint64_t frame_width, frame_height, image_width, image_height, margin;
  };
  const std::vector<Size> sizes = {{120, 80, 31, 26, 6}, {333, 201, 40, 61, 0}, {64, 31, 9, 4, 2}};
  for (const Size& size : sizes) {
    SpriteImage image = random_image(rng, size.image_width, size.image_height, size.margin);
    compute_sprite_occupancy(image);
    const std::vector<std::uint32_t> background =
        random_words(rng, allocation_count(size.frame_width * size.frame_height));
    for (const PassCase& c : pass_cases(size.frame_width, size.frame_height)) {
      for (const SpritePass pass : {SpritePass::Shadow, SpritePass::Sprite}) {
        const std::vector<std::uint32_t> rule =
            drawn_by_rule(image, background, size.frame_width, size.frame_height, c, pass);
        for (const InstructionSet path : paths) {
          EXPECT_EQ(rule, drawn_pass(path, image, background, size.frame_width, size.frame_height,
                                     c, pass))
              << instruction_set_name(path) << ", " << size.image_width << "x" << size.image_height
              << " picture at (" << c.cx << ", " << c.cy << "), k " << c.k << ", angle " << c.angle
              << (pass == SpritePass::Shadow ? ", shadow" : ", sprite");
        }
      }
    }
  }
}

TEST(SpriteOccupancy, PassingByTheEmptyMarginsChangesNoPixel) {
  XorShift32 rng{0xC0FFEEu};
  const SpriteImage whole = random_image(rng, 31, 26, 6);
  SpriteImage trimmed = whole;
  compute_sprite_occupancy(trimmed);
  ASSERT_EQ(trimmed.alpha_extent.first_column, 6u);
  const std::vector<std::uint32_t> background = random_words(rng, 120 * 80);
  std::vector<InstructionSet> paths = vector_paths();
  paths.push_back(InstructionSet::Scalar);
  for (const InstructionSet path : paths) {
    for (const PassCase& c : pass_cases(120, 80)) {
      for (const SpritePass pass : {SpritePass::Shadow, SpritePass::Sprite}) {
        EXPECT_EQ(drawn_pass(path, whole, background, 120, 80, c, pass),
                  drawn_pass(path, trimmed, background, 120, 80, c, pass))
            << "at (" << c.cx << ", " << c.cy << "), k " << c.k << ", angle " << c.angle;
      }
    }
  }
}

}  // namespace
