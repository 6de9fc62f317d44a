// Turns one embedded PNG into a SpriteImage: decode, fit to the wanted width,
// resample, premultiply into a padded grid and blur the alpha into a silhouette.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "raster/colour.h"
#include "sprites/sprite_image.h"

// Working memory that one scene build reuses across its nine preparations, because
// fresh pages cost more than the work done in them.
struct SpriteScratch {
  std::vector<float> intermediate;
  std::vector<std::uint8_t> resampled;
  std::vector<std::uint8_t> blur;
};

// Does not return if the PNG cannot be decoded: that can only mean broken embedded
// data, so it ends the program with a message on standard error.
SpriteImage prepare_sprite(std::span<const std::uint8_t> png, std::uint32_t size,
                           Colour glow_colour, SpriteScratch& scratch);
SpriteImage prepare_sprite(std::span<const std::uint8_t> png, std::uint32_t size,
                           Colour glow_colour);
