// The nine pictures carried in the program's read-only data, each with the colour of
// its shadow: eight in the table the drifters draw from, and the visitor apart.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/colour.h"

// The pictures of the drifters' table.
inline constexpr std::size_t DRIFTER_PICTURE_COUNT = 8;

struct SpriteAsset {
  std::span<const std::uint8_t> png;  // a complete PNG file
  Colour glow_colour;
};

extern const std::array<SpriteAsset, DRIFTER_PICTURE_COUNT> sprite_table;
extern const SpriteAsset visitor_asset;
