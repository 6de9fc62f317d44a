// Sprite preparation: decoding, the fit and the blur radius, the tent resample,
// premultiplication, the transparent margin and the silhouette.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "base/instruction_set.h"
#include "common/png_file.h"
#include "sprites/decode_png.h"
#include "sprites/premultiply.h"
#include "sprites/prepare_sprite.h"
#include "sprites/sprite_asset.h"
#include "sprites/triangle_taps.h"
#include "sprites/weighted_sums.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// An 8-bit RGBA PNG of the given pixels, through the tools' writer.
Bytes encode_rgba_png(const Bytes& rgba, std::uint64_t width, std::uint64_t height) {
  // A name of this test's own: ctest runs the tests of this file side by side.
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  const std::string path = testing::TempDir() + "sprite_preparation_" + test->test_suite_name() +
                           "_" + test->name() + "_" + std::to_string(std::random_device{}()) +
                           ".png";
  EXPECT_TRUE(write_png_file(path, rgba, width, height, 4));
  Bytes png;
  {
    std::ifstream file(path, std::ios::binary);
    png.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  std::remove(path.c_str());
  return png;
}

Bytes uniform_picture(std::uint32_t width, std::uint32_t height,
                      std::array<std::uint8_t, 4> pixel) {
  Bytes rgba;
  for (std::uint64_t i = 0; i < std::uint64_t{width} * height; ++i) {
    rgba.insert(rgba.end(), pixel.begin(), pixel.end());
  }
  return rgba;
}

std::array<std::uint8_t, 4> pixel_at(const SpriteImage& image, std::uint64_t x, std::uint64_t y) {
  const std::uint8_t* p = image.pixels.data() + 4 * (y * image.width + x);
  return {p[0], p[1], p[2], p[3]};
}

// PNG chunks written by hand, for the chunk layouts the tools' writer never produces.
std::uint32_t crc32(const Bytes& bytes, std::size_t begin) {
  std::uint32_t crc = 0xffffffffu;
  for (std::size_t i = begin; i < bytes.size(); ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xffffffffu;
}

void append_big_endian(Bytes& bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

void append_chunk(Bytes& png, const std::string& type, const Bytes& data) {
  append_big_endian(png, static_cast<std::uint32_t>(data.size()));
  const std::size_t type_start = png.size();
  png.insert(png.end(), type.begin(), type.end());
  png.insert(png.end(), data.begin(), data.end());
  append_big_endian(png, crc32(png, type_start));
}

// A zlib stream holding the filtered rows in one stored (uncompressed) deflate block.
Bytes stored_zlib(const Bytes& raw) {
  Bytes stream = {0x78, 0x01, 0x01};
  const auto length = static_cast<std::uint16_t>(raw.size());
  const auto complement = static_cast<std::uint16_t>(~length);
  stream.insert(
      stream.end(),
      {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
       static_cast<std::uint8_t>(complement), static_cast<std::uint8_t>(complement >> 8)});
  stream.insert(stream.end(), raw.begin(), raw.end());
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  append_big_endian(stream, (b << 16) | a);
  return stream;
}

// One-row picture of the given colour type; `rows` are the samples of that row.
Bytes handmade_png(std::uint32_t width, std::uint8_t colour_type, const Bytes& row,
                   const std::vector<std::pair<std::string, Bytes>>& extra_chunks) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes header;
  append_big_endian(header, width);
  append_big_endian(header, 1);
  header.insert(header.end(), {8, colour_type, 0, 0, 0});
  append_chunk(png, "IHDR", header);
  for (const auto& [type, data] : extra_chunks) append_chunk(png, type, data);
  Bytes filtered = {0};  // filter type None
  filtered.insert(filtered.end(), row.begin(), row.end());
  append_chunk(png, "IDAT", stored_zlib(filtered));
  append_chunk(png, "IEND", {});
  return png;
}

Bytes decoded_bytes(const Bytes& png) {
  const DecodedPicture picture = decode_png(png);
  return {picture.rgba.get(), picture.rgba.get() + 4 * std::size_t{picture.width} * picture.height};
}

TEST(DecodePng, ExpandsAPaletteWithAShortTransparencyTableAsOpaque) {
  const Bytes palette = {10, 20, 30, 40, 50, 60, 70, 80, 90};
  const Bytes transparency = {0};  // only index 0 is given an alpha
  const Bytes png = handmade_png(3, 3, {0, 1, 2}, {{"PLTE", palette}, {"tRNS", transparency}});
  EXPECT_EQ(decoded_bytes(png), (Bytes{10, 20, 30, 0, 40, 50, 60, 255, 70, 80, 90, 255}));
}

TEST(DecodePng, IgnoresGammaAndColourSpaceChunks) {
  const Bytes samples = {200, 100, 50, 128, 1, 2, 3, 4};
  const Bytes gamma = {0, 0, 0x27, 0x10};  // 0.01: a correction would move every sample
  const Bytes png = handmade_png(2, 6, samples, {{"gAMA", gamma}, {"sRGB", {0}}});
  EXPECT_EQ(decoded_bytes(png), samples);
}

// A broken picture is a defect of the build: it reaches the caller as an exception of its
// own kind, with the message the program prints, instead of ending the process.
TEST(DecodePng, ThrowsItsOwnErrorOnDataItCannotDecode) {
  const Bytes not_a_png = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
  Bytes truncated = encode_rgba_png(uniform_picture(16, 16, {1, 2, 3, 4}), 16, 16);
  truncated.resize(truncated.size() / 2);
  for (const Bytes& broken : {not_a_png, truncated}) {
    try {
      prepare_sprite(broken, 220, {}, fastest_instruction_set());
      ADD_FAILURE() << "decoded " << broken.size() << " broken bytes";
    } catch (const EmbeddedPictureError& error) {
      EXPECT_THAT(error.what(), testing::MatchesRegex("embedded sprite failed to decode: .+"));
    }
  }
}

// The decoder running out of memory is the machine's state, not a broken picture.
TEST(DecodePng, ThrowsBadAllocWhenItsMemoryRunsOut) {
  const Bytes png = encode_rgba_png(uniform_picture(16, 16, {1, 2, 3, 4}), 16, 16);
  for (const std::size_t limit : {std::size_t{0}, std::size_t{64}, std::size_t{1024}}) {
    SpriteScratch scratch;
    scratch.decoder_memory.byte_limit = limit;
    EXPECT_THROW(prepare_sprite(png, 96, {}, fastest_instruction_set(), scratch), std::bad_alloc)
        << limit;
    scratch.decoder_memory.byte_limit = std::numeric_limits<std::size_t>::max();
    EXPECT_EQ(prepare_sprite(png, 96, {}, fastest_instruction_set(), scratch).pixels,
              prepare_sprite(png, 96, {}, fastest_instruction_set()).pixels)
        << "after a failure at " << limit;
  }
}

// Each memory takes fresh pages once: the block made from the file's header holds all
// that the decoder asks for, for every picture the program carries, so that none is taken
// from the heap and given back at once.
TEST(DecodePng, AFreshMemoryHoldsAllOfAnEmbeddedPicturesDecoding) {
  std::vector<const SpriteAsset*> assets;
  for (const SpriteAsset& asset : sprite_table) assets.push_back(&asset);
  assets.push_back(&visitor_asset);
  for (std::size_t i = 0; i < assets.size(); ++i) {
    DecoderMemory memory;
    const DecodedPictureView picture = decode_png(assets[i]->png, memory);
    EXPECT_TRUE(block_holds(memory, picture.rgba)) << "picture " << i;
    EXPECT_LE(memory.wanted, memory.capacity) << "picture " << i;
  }
}

TEST(PrepareSprite, FitsTheSizeAndSetsTheBlurRadius) {
  struct Case {
    std::uint32_t picture_width, picture_height, size;
    std::uint64_t width, height;  // padded
    std::uint64_t blur_radius;
  };
  const std::vector<Case> cases = {
      {512, 512, 220, 304, 304, 14},                            // 220 / 16 = 13.75
      {597, 1200, 220, 304, 526, 14},                           // 1200 / 597 x 220 = 442.2
      {1000, 729, 99, 135, 108, 6},                             // 6.1875
      {1000, 729, 48, 66, 53, 3},                               // 34.99 rounds up to 35
      {512, 512, 8, 20, 20, 2},                                 // 0.5 rounds to 1, then raised to 2
      {512, 512, 0, 20, 20, 2},                                 // sizes below 8 act as 8
      {512, 512, 7, 20, 20, 2},       {64, 64, 40, 58, 58, 3},  // 2.5 rounds up
      {64, 64, 24, 36, 36, 2},                                  // 1.5 rounds to 2
      {64, 64, 56, 80, 80, 4},                                  // 3.5 rounds to 4
      {64, 8, 16, 28, 20, 2},                                   // a height of 2 is raised to 8
      {1, 1, 100, 136, 136, 6},                                 // a single pixel blown up
  };
  SpriteScratch scratch;
  for (const Case& c : cases) {
    const Bytes png =
        encode_rgba_png(uniform_picture(c.picture_width, c.picture_height, {9, 9, 9, 255}),
                        c.picture_width, c.picture_height);
    const Colour glow = {1.0f, 2.0f, 3.0f};
    const SpriteImage image = prepare_sprite(png, c.size, glow, fastest_instruction_set(), scratch);
    SCOPED_TRACE(std::to_string(c.picture_width) + "x" + std::to_string(c.picture_height) + " at " +
                 std::to_string(c.size));
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    const std::uint64_t content_width = std::max(c.size, 8u);
    EXPECT_EQ(image.content_width, static_cast<float>(content_width));
    EXPECT_EQ(image.width - content_width, 6 * c.blur_radius);
    EXPECT_EQ(image.pixels.size(), 4 * image.width * image.height);
    EXPECT_EQ(image.shadow_mask.size(), image.width * image.height);
    EXPECT_EQ(image.glow_colour.red, 1.0f);
    EXPECT_EQ(image.glow_colour.blue, 3.0f);
    // The content begins 3 r in from the top left corner.
    const std::uint64_t margin = 3 * c.blur_radius;
    EXPECT_EQ(pixel_at(image, margin, margin)[3], 255);
    EXPECT_EQ(pixel_at(image, margin - 1, margin)[3], 0);
    EXPECT_EQ(pixel_at(image, margin, margin - 1)[3], 0);
  }
}

TEST(PrepareSprite, RefusesSizesWhoseBitmapCannotBeCounted) {
  const Bytes png = encode_rgba_png(uniform_picture(1, 1, {1, 2, 3, 4}), 1, 1);
  // 2^32 - 1 wide and high plus margins: 4 x width x height would wrap around 2^64.
  // 3123612544 plus its margins (6 x 195225792) is exactly 2^32 wide and high: counted in
  // 32 bits, as std::size_t is on 32-bit processors, the padded bitmap would be empty.
  for (const std::uint32_t size : {4294967295u, 3123612544u}) {
    EXPECT_THROW(prepare_sprite(png, size, {}, fastest_instruction_set()), std::bad_alloc) << size;
  }
}

TEST(PrepareSprite, PremultipliesWithTruncation) {
  struct Case {
    std::array<std::uint8_t, 4> straight, premultiplied;
  };
  const std::vector<Case> cases = {
      {{255, 255, 255, 128}, {128, 128, 128, 128}},
      {{200, 100, 50, 128}, {100, 50, 25, 128}},
      {{77, 1, 255, 0}, {0, 0, 0, 0}},
      {{12, 34, 56, 255}, {12, 34, 56, 255}},
      {{254, 3, 128, 1}, {0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    // Drawn at its own size, the resample leaves every pixel as it was.
    const Bytes png = encode_rgba_png(uniform_picture(8, 8, c.straight), 8, 8);
    const SpriteImage image = prepare_sprite(png, 8, {}, fastest_instruction_set());
    EXPECT_EQ(pixel_at(image, 6, 6), c.premultiplied);
    EXPECT_EQ(pixel_at(image, 13, 13), c.premultiplied);
  }
}

TEST(PrepareSprite, LeavesAPictureAtItsOwnSizeUnchanged) {
  const std::uint32_t width = 37;
  const std::uint32_t height = 23;
  std::mt19937 generator(99);
  Bytes rgba(4 * width * height);
  for (std::size_t i = 0; i < rgba.size(); ++i) {
    rgba[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(generator());
  }
  const SpriteImage image =
      prepare_sprite(encode_rgba_png(rgba, width, height), width, {}, fastest_instruction_set());
  const std::uint64_t margin = (image.width - width) / 2;
  ASSERT_EQ(image.height, height + 2 * margin);
  for (std::uint32_t y = 0; y < height; ++y) {
    const auto* row = image.pixels.data() + 4 * ((y + margin) * image.width + margin);
    EXPECT_TRUE(std::equal(row, row + 4 * width, rgba.begin() + 4 * y * width)) << "row " << y;
  }
}

TEST(PrepareSprite, ShrinksWithNormalisedTentWeights) {
  // Halving a line of 16: output 0 weighs sources 0, 1, 2 by 0.75, 0.75, 0.25 over
  // their sum 1.75, so 10, 20, 40 give 18.57 -> 19; output 1 weighs sources 1 to 4 by
  // 1/8, 3/8, 3/8, 1/8, so 20, 40, 80, 160 give exactly 67.5, which rounds up to 68.
  const std::array<std::uint8_t, 16> line = {10, 20, 40, 80, 160, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (const bool along_rows : {true, false}) {
    // At size 8 only one axis shrinks by half: 16x8 -> 8x8 along rows, 16x32 -> 8x16
    // along columns (where the rows halve too, from 32 to 16).
    const std::uint32_t width = 16;
    const std::uint32_t height = along_rows ? 8 : 32;
    Bytes rgba = uniform_picture(width, height, {0, 0, 0, 255});
    for (std::uint32_t y = 0; y < height; ++y) {
      for (std::uint32_t x = 0; x < width; ++x) {
        const std::size_t position = along_rows ? x : y;
        rgba[4 * (y * width + x)] = position < line.size() ? line[position] : 0;
      }
    }
    const SpriteImage image =
        prepare_sprite(encode_rgba_png(rgba, width, height), 8, {}, fastest_instruction_set());
    const std::uint64_t margin = 6;  // r = 2
    const auto first =
        along_rows ? pixel_at(image, margin, margin + 3) : pixel_at(image, margin + 3, margin);
    const auto second = along_rows ? pixel_at(image, margin + 1, margin + 3)
                                   : pixel_at(image, margin + 3, margin + 1);
    EXPECT_EQ(first[0], 19) << along_rows;
    EXPECT_EQ(second[0], 68) << along_rows;
    EXPECT_EQ(second[3], 255);
  }
}

TEST(PrepareSprite, KeepsTheMarginClearAndTheSilhouetteWithinReach) {
  // A small opaque blob in the middle of a transparent picture with coloured (but fully
  // transparent) surroundings.
  const std::uint32_t size = 64;
  Bytes rgba = uniform_picture(size, size, {250, 40, 90, 0});
  for (std::uint32_t y = 28; y < 36; ++y) {
    for (std::uint32_t x = 20; x < 30; ++x) rgba[4 * (y * size + x) + 3] = 255;
  }
  const SpriteImage image =
      prepare_sprite(encode_rgba_png(rgba, size, size), size, {}, fastest_instruction_set());
  const std::uint64_t radius = 4;
  const std::uint64_t margin = 3 * radius;
  ASSERT_EQ(image.width, size + 2 * margin);
  for (std::uint64_t y = 0; y < image.height; ++y) {
    for (std::uint64_t x = 0; x < image.width; ++x) {
      const auto pixel = pixel_at(image, x, y);
      const bool in_content = x >= margin && x < margin + size && y >= margin && y < margin + size;
      if (!in_content) {
        EXPECT_EQ(pixel, (std::array<std::uint8_t, 4>{0, 0, 0, 0})) << x << "," << y;
      }
      EXPECT_LE(pixel[0], pixel[3]);
      EXPECT_LE(pixel[1], pixel[3]);
      EXPECT_LE(pixel[2], pixel[3]);
      // The blob covers content columns 20-29 and rows 28-35; three passes reach 3 r.
      const bool within_reach = x + 3 * radius >= margin + 20 && x <= margin + 29 + 3 * radius &&
                                y + 3 * radius >= margin + 28 && y <= margin + 35 + 3 * radius;
      if (!within_reach) {
        EXPECT_EQ(image.shadow_mask[static_cast<std::size_t>(y * image.width + x)], 0)
            << x << "," << y;
      }
    }
  }
  EXPECT_GT(image.shadow_mask[static_cast<std::size_t>((margin + 31) * image.width + margin + 24)],
            0);
}

TEST(PrepareSprite, GivesTheSameResultWithFreshAndReusedScratch) {
  SpriteScratch scratch;
  std::mt19937 generator(5);
  Bytes large(4 * 90 * 70);
  for (auto& value : large) value = static_cast<std::uint8_t>(generator());
  const Bytes small_png = encode_rgba_png(uniform_picture(10, 30, {5, 6, 7, 200}), 10, 30);
  const Bytes large_png = encode_rgba_png(large, 90, 70);
  prepare_sprite(large_png, 200, {}, fastest_instruction_set(), scratch);
  const SpriteImage reused = prepare_sprite(small_png, 33, {}, fastest_instruction_set(), scratch);
  const SpriteImage fresh = prepare_sprite(small_png, 33, {}, fastest_instruction_set());
  EXPECT_EQ(reused.pixels, fresh.pixels);
  EXPECT_EQ(reused.shadow_mask, fresh.shadow_mask);
}

TEST(WeightedSums, GiveTheSameBitsWithAndWithoutAvx2) {
  if (!instruction_set_runs(InstructionSet::Avx2)) GTEST_SKIP() << "no AVX2 on this processor";
  std::mt19937 generator(17);
  const auto random_weight = [&] { return static_cast<float>(generator() % 100000) / 77777.0f; };
  // Sample counts around the 32- and 8-sample steps of the vectorised loop.
  for (const std::size_t samples : {4u, 28u, 32u, 36u, 60u, 396u, 4000u}) {
    const std::size_t count = 1 + generator() % 12;
    Bytes rows(samples * count);
    for (auto& value : rows) value = static_cast<std::uint8_t>(generator());
    std::vector<float> weights(count);
    for (auto& weight : weights) weight = random_weight();
    std::vector<float> portable(samples);
    std::vector<float> avx2(samples);
    weigh_rows_portable(rows.data(), samples, weights.data(), count, samples, portable.data());
    if constexpr (X86_VECTOR_LOOPS)
      weigh_rows_avx2(rows.data(), samples, weights.data(), count, samples, avx2.data());
    EXPECT_EQ(portable, avx2) << samples;

    // The horizontal pass over that row, shrunk to a third and grown by a half.
    const auto pixels = static_cast<std::uint32_t>(samples / 4);
    for (const std::uint32_t outputs : {std::max(pixels / 3, 1u), pixels + pixels / 2}) {
      TriangleTaps taps;
      compute_triangle_taps(pixels, outputs, taps);
      std::vector<float> portable_pixels(4 * outputs);
      std::vector<float> avx2_pixels(4 * outputs);
      weigh_pixels_portable(portable.data(), taps, outputs, portable_pixels.data());
      if constexpr (X86_VECTOR_LOOPS)
        weigh_pixels_avx2(portable.data(), taps.first.data(), taps.count.data(), taps.offset.data(),
                          taps.weights.data(), outputs, avx2_pixels.data());
      EXPECT_EQ(portable_pixels, avx2_pixels) << samples << " to " << outputs;
    }
  }
}

TEST(RoundChannels, ClampAndRoundHalvesAwayFromZeroWithAndWithoutAvx2) {
  const std::vector<float> sums = {-1.0f,  -0.0f,      0.0f,      0.49999997f,   0.5f,   1.5f,
                                   2.5f,   67.5f,      67.49999f, 127.50001f,    254.5f, 254.49998f,
                                   255.0f, 255.00002f, 300.0f,    std::nanf(""), 1e30f,  -1e30f};
  const Bytes expected = {0, 0, 0, 0, 1, 2, 3, 68, 67, 128, 255, 254, 255, 255, 255, 0, 255, 0};
  Bytes portable(sums.size());
  round_channels_portable(sums.data(), sums.size(), portable.data());
  EXPECT_EQ(portable, expected);
  if (!instruction_set_runs(InstructionSet::Avx2)) GTEST_SKIP() << "no AVX2 on this processor";
  Bytes avx2(sums.size());
  if constexpr (X86_VECTOR_LOOPS) round_channels_avx2(sums.data(), sums.size(), avx2.data());
  EXPECT_EQ(avx2, expected);
}

TEST(PremultiplyRow, TruncatesEveryColourAndAlphaPairWithAndWithoutAvx2) {
  // Every colour with every alpha, in a row whose length is not a multiple of four.
  const std::size_t pixels = 256 * 256 + 3;
  Bytes straight(4 * pixels);
  Bytes expected(4 * pixels);
  Bytes expected_alpha(pixels);
  for (std::size_t x = 0; x < pixels; ++x) {
    const auto colour = static_cast<std::uint32_t>(x % 256);
    const auto alpha = static_cast<std::uint32_t>(x / 256 % 256);
    const std::array<std::uint32_t, 4> pixel = {colour, 255 - colour, colour / 2, alpha};
    for (std::size_t c = 0; c < 4; ++c) {
      straight[4 * x + c] = static_cast<std::uint8_t>(pixel[c]);
      expected[4 * x + c] = static_cast<std::uint8_t>(c == 3 ? alpha : pixel[c] * alpha / 255);
    }
    expected_alpha[x] = static_cast<std::uint8_t>(alpha);
  }
  Bytes premultiplied(4 * pixels);
  Bytes alpha(pixels);
  premultiply_row_portable(straight.data(), pixels, premultiplied.data(), alpha.data());
  EXPECT_EQ(premultiplied, expected);
  EXPECT_EQ(alpha, expected_alpha);
  if (!instruction_set_runs(InstructionSet::Avx2)) GTEST_SKIP() << "no AVX2 on this processor";
  if constexpr (X86_VECTOR_LOOPS)
    premultiply_row_avx2(straight.data(), pixels, premultiplied.data(), alpha.data());
  EXPECT_EQ(premultiplied, expected);
  EXPECT_EQ(alpha, expected_alpha);
}

}  // namespace
