// The size a picture is prepared at: its fitted content and the blur radius that sets
// the margin around it.
#pragma once

#include <cstdint>

struct SpriteFit {
  std::uint32_t content_width = 0;   // W: the wanted width, at least 8
  std::uint32_t content_height = 0;  // H: W times the picture's aspect ratio, at least 8
  std::uint32_t blur_radius = 0;     // r: W / 16, at least 2; the margin is 3 r wide
};

// The content width W and the blur radius r depend on the wanted size alone.
std::uint32_t sprite_content_width(std::uint32_t size);
std::uint32_t sprite_blur_radius(std::uint32_t content_width);

// picture_width and picture_height are at least 1.
SpriteFit fit_sprite(std::uint32_t picture_width, std::uint32_t picture_height, std::uint32_t size);
