// Sprite preparation. The tent resize runs one output row at a time: the vertical pass
// fills a single unrounded row, which the horizontal pass turns into bytes that are
// premultiplied straight into the padded bitmap, so no whole intermediate image is kept.
#include "sprites/prepare_sprite.h"

#include <algorithm>
#include <cstddef>

#include "raster/blend.h"
#include "raster/box_blur.h"
#include "sprites/decode_png.h"
#include "sprites/sprite_fit.h"

namespace {

constexpr std::size_t rgba_channels = 4;

// Output row `output_row` of the vertical pass over the whole picture width: each
// sample is the weighted sum of its column's source samples, in increasing row order.
void resample_vertically(const DecodedPicture& picture, const TriangleTaps& taps,
                         std::size_t output_row, std::vector<float>& row) {
  const std::size_t samples = rgba_channels * picture.width;
  float* sums = row.data();
  std::fill_n(sums, samples, 0.0f);
  const float* weights = taps.weights.data() + taps.offset[output_row];
  for (std::size_t j = 0; j < taps.count[output_row]; ++j) {
    const float weight = weights[j];
    const std::uint8_t* source = picture.rgba.get() + (taps.first[output_row] + j) * samples;
    for (std::size_t i = 0; i < samples; ++i) sums[i] += static_cast<float>(source[i]) * weight;
  }
}

// Clamps to 0-255 and rounds halves away from zero. For a clamped (never negative)
// value this gives exactly std::round's result: the fraction left after truncation is
// computed exactly, so it is compared with one half without error. It avoids a call to
// the library's round in the innermost loop.
std::uint8_t rounded_channel(float sum) {
  const float clamped = clamp_channel(sum);
  const auto whole = static_cast<std::uint32_t>(clamped);
  const float fraction = clamped - static_cast<float>(whole);
  return static_cast<std::uint8_t>(whole + (fraction >= 0.5f ? 1u : 0u));
}

std::uint8_t premultiplied(std::uint8_t colour, std::uint8_t alpha) {
  return static_cast<std::uint8_t>(std::uint32_t{colour} * alpha / 255u);
}

// The horizontal pass over one vertically resampled row, written premultiplied into
// `pixels` and as alpha into `mask` (both already offset to the row's first content pixel).
void resample_horizontally(const std::vector<float>& row, const TriangleTaps& taps,
                           std::size_t content_width, std::uint8_t* pixels, std::uint8_t* mask) {
  for (std::size_t x = 0; x < content_width; ++x) {
    const float* weights = taps.weights.data() + taps.offset[x];
    const float* source = row.data() + rgba_channels * taps.first[x];
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;
    for (std::size_t j = 0; j < taps.count[x]; ++j) {
      const float weight = weights[j];
      red += source[rgba_channels * j] * weight;
      green += source[rgba_channels * j + 1] * weight;
      blue += source[rgba_channels * j + 2] * weight;
      alpha += source[rgba_channels * j + 3] * weight;
    }
    const std::uint8_t a = rounded_channel(alpha);
    pixels[rgba_channels * x] = premultiplied(rounded_channel(red), a);
    pixels[rgba_channels * x + 1] = premultiplied(rounded_channel(green), a);
    pixels[rgba_channels * x + 2] = premultiplied(rounded_channel(blue), a);
    pixels[rgba_channels * x + 3] = a;
    mask[x] = a;
  }
}

}  // namespace

SpriteImage prepare_sprite(std::span<const std::uint8_t> png, std::uint32_t size,
                           Colour glow_colour, SpriteScratch& scratch) {
  const DecodedPicture picture = decode_png(png);
  const SpriteFit fit = fit_sprite(picture.width, picture.height, size);
  const std::size_t margin = 3 * std::size_t{fit.blur_radius};

  SpriteImage image;
  image.width = fit.content_width + 2 * margin;
  image.height = fit.content_height + 2 * margin;
  image.pixels.assign(rgba_channels * image.width * image.height, 0);
  image.shadow_mask.assign(image.width * image.height, 0);
  image.content_width = static_cast<float>(fit.content_width);
  image.glow_colour = glow_colour;

  compute_triangle_taps(picture.height, fit.content_height, scratch.row_taps);
  compute_triangle_taps(picture.width, fit.content_width, scratch.column_taps);
  scratch.resampled_row.resize(rgba_channels * picture.width);
  for (std::size_t y = 0; y < fit.content_height; ++y) {
    resample_vertically(picture, scratch.row_taps, y, scratch.resampled_row);
    const std::size_t first_pixel = (y + margin) * image.width + margin;
    resample_horizontally(scratch.resampled_row, scratch.column_taps, fit.content_width,
                          image.pixels.data() + rgba_channels * first_pixel,
                          image.shadow_mask.data() + first_pixel);
  }

  box_blur(image.shadow_mask, image.width, image.height, fit.blur_radius, scratch.blur);
  return image;
}

SpriteImage prepare_sprite(std::span<const std::uint8_t> png, std::uint32_t size,
                           Colour glow_colour) {
  SpriteScratch scratch;
  return prepare_sprite(png, size, glow_colour, scratch);
}
