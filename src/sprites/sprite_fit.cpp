// Fitting in single precision with halves rounded away from zero, so that
// every build computes the same sizes as the reference.
#include "sprites/sprite_fit.h"

#include <algorithm>

#include "base/blend.h"
#include "base/rounding.h"

std::uint32_t sprite_content_width(std::uint32_t size) {
  return std::max(size, 8u);
}

std::uint32_t sprite_blur_radius(std::uint32_t content_width) {
  const float radius = round_half_away_from_zero(0.0625f * static_cast<float>(content_width));
  return std::max(saturating_uint32(radius), 2u);
}

SpriteFit fit_sprite(std::uint32_t picture_width, std::uint32_t picture_height,
                     std::uint32_t size) {
  SpriteFit fit;
  fit.content_width = sprite_content_width(size);
  const float aspect = static_cast<float>(picture_height) / static_cast<float>(picture_width);
  const float height = round_half_away_from_zero(aspect * static_cast<float>(fit.content_width));
  fit.content_height = saturating_uint32(std::max(height, 8.0f));
  fit.blur_radius = sprite_blur_radius(fit.content_width);
  return fit;
}
