// A picture prepared for drawing: premultiplied RGBA on a padded grid, with the
// blurred alpha silhouette from which the coloured shadow is painted.
#pragma once

#include <cstdint>
#include <vector>

#include "base/colour.h"
#include "sprites/bitmap_extent.h"

struct SpriteImage {
  std::vector<std::uint8_t> pixels;       // 4 * width * height bytes, R G B A, premultiplied
  std::vector<std::uint8_t> shadow_mask;  // width * height bytes, the blurred alpha
  std::uint64_t width = 0;                // padded width: content width + 6 * blur radius
  std::uint64_t height = 0;               // padded height
  float content_width = 0.0f;             // fitted width of the picture without margin
  Colour glow_colour;                     // shadow tint, passed through unchanged
  // Where alpha and mask bytes are nonzero (compute_sprite_occupancy): drawing passes the
  // rest by, since no pixel can change there. The defaults cover the whole bitmap.
  BitmapExtent alpha_extent;
  BitmapExtent mask_extent;
};
