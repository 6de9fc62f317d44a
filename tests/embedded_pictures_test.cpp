// The nine pictures built into the program: they decode, with the sizes, PNG colour
// types and transparency chunks they were drawn with, and carry their glow colours.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "sprites/decode_png.h"
#include "sprites/sprite_asset.h"

namespace {

// PNG stores its numbers most significant byte first: 00 00 02 00 reads as 512. Four bytes must
// remain from the given offset.
std::uint32_t big_endian_at(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
         std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

// Walks from chunk to chunk, starting after the 8-byte signature, so the name is not matched
// inside chunk data. Stops once no full length and type are left.
bool has_chunk(std::span<const std::uint8_t> png, const std::string& type) {
  for (std::size_t at = 8; at + 8 <= png.size();) {
    const std::uint32_t length = big_endian_at(png, at);
    if (std::string(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                    png.begin() + static_cast<std::ptrdiff_t>(at + 8)) == type) {
      return true;
    }
    // The length counts the data alone; 12 adds the length, type and CRC fields. A 13-byte IHDR at
    // 8 leads to 33.
    at += 12 + std::size_t{length};
  }
  return false;
}

// Indices past the table give the visitor, so one loop reaches all nine pictures.
const SpriteAsset& picture(std::size_t index) {
  return index < sprite_table.size() ? sprite_table[index] : visitor_asset;
}

struct PictureFacts {
  std::uint32_t width, height;
  std::uint8_t colour_type;
  Colour glow_colour;
};

// Rows follow the order of picture(), with the visitor last.
constexpr std::array<PictureFacts, 9> pictures = {{
    {512, 512, 6, {255, 170, 0}},
    {597, 1200, 3, {255, 30, 80}},
    {500, 500, 3, {255, 120, 220}},
    {797, 900, 3, {120, 80, 220}},
    {763, 1000, 6, {5, 217, 232}},
    {576, 806, 3, {255, 60, 120}},
    {1000, 956, 3, {255, 90, 150}},
    {948, 1000, 3, {255, 190, 90}},
    {1000, 729, 3, {140, 200, 255}},
}};

TEST(EmbeddedPictures, DecodeToTheirPixelSizes) {
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const DecodedPicture decoded = decode_png(picture(i).png);
    EXPECT_EQ(decoded.width, pictures[i].width) << "picture " << i;
    EXPECT_EQ(decoded.height, pictures[i].height) << "picture " << i;
  }
}

TEST(EmbeddedPictures, AreEightBitWithRealTransparency) {
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const auto png = picture(i).png;
    // Signature and IHDR fill the first 33 bytes; stopping here keeps the fixed offsets below in
    // range.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png[24], 8) << "bit depth of picture " << i;
    EXPECT_EQ(png[25], pictures[i].colour_type) << "colour type of picture " << i;
    EXPECT_EQ(png[28], 0) << "interlacing of picture " << i;
    // Palette pictures (type 3) can hold alpha only in tRNS; type 6 has it in each pixel.
    if (pictures[i].colour_type == 3) {
      EXPECT_TRUE(has_chunk(png, "tRNS")) << "picture " << i;
    }
  }
}

TEST(EmbeddedPictures, CarryTheirGlowColours) {
  // With a ninth entry, index 8 would no longer reach the visitor.
  EXPECT_EQ(sprite_table.size(), 8u);
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    EXPECT_EQ(picture(i).glow_colour.red, pictures[i].glow_colour.red) << i;
    EXPECT_EQ(picture(i).glow_colour.green, pictures[i].glow_colour.green) << i;
    EXPECT_EQ(picture(i).glow_colour.blue, pictures[i].glow_colour.blue) << i;
  }
}

}  // namespace
