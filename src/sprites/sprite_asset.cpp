// Binds the pictures embedded by the generated assembler file to the sprite table.
#include "sprites/sprite_asset.h"

// Start and end of each embedded PNG, emitted next to the file bytes.
#define LUMABREEZE_PICTURE(n)                                     \
  extern "C" const std::uint8_t lumabreeze_picture_##n##_start[]; \
  extern "C" const std::uint8_t lumabreeze_picture_##n##_end[];
LUMABREEZE_PICTURE(0)
LUMABREEZE_PICTURE(1)
LUMABREEZE_PICTURE(2)
LUMABREEZE_PICTURE(3)
LUMABREEZE_PICTURE(4)
LUMABREEZE_PICTURE(5)
LUMABREEZE_PICTURE(6)
LUMABREEZE_PICTURE(7)
LUMABREEZE_PICTURE(8)
#undef LUMABREEZE_PICTURE

namespace {
std::span<const std::uint8_t> picture_bytes(const std::uint8_t* start, const std::uint8_t* end) {
  return {start, end};
}
}  // namespace

#define LUMABREEZE_PICTURE_BYTES(n) \
  picture_bytes(lumabreeze_picture_##n##_start, lumabreeze_picture_##n##_end)

const std::array<SpriteAsset, DRIFTER_PICTURE_COUNT> sprite_table = {{
    {LUMABREEZE_PICTURE_BYTES(0), {255.0f, 170.0f, 0.0f}},
    {LUMABREEZE_PICTURE_BYTES(1), {255.0f, 30.0f, 80.0f}},
    {LUMABREEZE_PICTURE_BYTES(2), {255.0f, 120.0f, 220.0f}},
    {LUMABREEZE_PICTURE_BYTES(3), {120.0f, 80.0f, 220.0f}},
    {LUMABREEZE_PICTURE_BYTES(4), {5.0f, 217.0f, 232.0f}},
    {LUMABREEZE_PICTURE_BYTES(5), {255.0f, 60.0f, 120.0f}},
    {LUMABREEZE_PICTURE_BYTES(6), {255.0f, 90.0f, 150.0f}},
    {LUMABREEZE_PICTURE_BYTES(7), {255.0f, 190.0f, 90.0f}},
}};

const SpriteAsset visitor_asset = {LUMABREEZE_PICTURE_BYTES(8), {140.0f, 200.0f, 255.0f}};
