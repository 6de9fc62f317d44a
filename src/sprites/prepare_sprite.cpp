// Sprite preparation. The tent resize runs one output row at a time: the vertical pass
// fills a single unrounded row, which the horizontal pass turns into sums that are
// rounded and premultiplied straight into the padded bitmap, so no whole intermediate
// image is kept.
#include "sprites/prepare_sprite.h"

#include <cstddef>
#include <limits>
#include <new>

#include "sprites/box_blur.h"
#include "sprites/decode_png.h"
#include "sprites/premultiply.h"
#include "sprites/sprite_fit.h"
#include "sprites/sprite_occupancy.h"
#include "sprites/weighted_sums.h"

namespace {

constexpr std::size_t RGBA_CHANNELS = 4;

// One output row of the resize, premultiplied into `pixels` and as alpha into `mask`
// (both already offset to the row's first content pixel). Rounding and premultiplying
// each run over the whole row, in loops of their own that vectorise.
void write_content_row(const float* pixel_sums, std::size_t content_width, std::uint8_t* rounded,
                       std::uint8_t* pixels, std::uint8_t* mask, InstructionSet set) {
  round_channels(pixel_sums, RGBA_CHANNELS * content_width, rounded, set);
  premultiply_row(rounded, content_width, pixels, mask, set);
}

}  // namespace

SpriteImage prepare_sprite(std::span<const std::uint8_t> png, std::uint32_t size,
                           Colour glow_colour, InstructionSet set, SpriteScratch& scratch) {
  const DecodedPictureView picture = decode_png(png, scratch.decoder_memory);
  const SpriteFit fit = fit_sprite(picture.width, picture.height, size);
  const std::uint64_t padded_margin = 3 * std::uint64_t{fit.blur_radius};

  SpriteImage image;
  image.width = fit.content_width + 2 * padded_margin;
  image.height = fit.content_height + 2 * padded_margin;
  // Sizes far beyond any screen would wrap the byte counts around; they are refused as
  // memory that cannot be had instead of giving buffers too small for the picture. Past
  // this check every count and offset within the picture fits std::size_t, which has 32
  // bits on 32-bit processors.
  if (image.width > std::numeric_limits<std::size_t>::max() / RGBA_CHANNELS / image.height) {
    throw std::bad_alloc();
  }
  const auto width = static_cast<std::size_t>(image.width);
  const auto height = static_cast<std::size_t>(image.height);
  const auto margin = static_cast<std::size_t>(padded_margin);
  image.pixels.assign(RGBA_CHANNELS * width * height, 0);
  image.shadow_mask.assign(width * height, 0);
  image.content_width = static_cast<float>(fit.content_width);
  image.glow_colour = glow_colour;

  compute_triangle_taps(picture.height, fit.content_height, scratch.row_taps);
  compute_triangle_taps(picture.width, fit.content_width, scratch.column_taps);
  const std::size_t row_samples = RGBA_CHANNELS * picture.width;
  scratch.resampled_row.resize(row_samples);
  scratch.pixel_sums.resize(RGBA_CHANNELS * fit.content_width);
  scratch.rounded_row.resize(RGBA_CHANNELS * fit.content_width);
  const TriangleTaps& rows = scratch.row_taps;
  for (std::size_t y = 0; y < fit.content_height; ++y) {
    weigh_rows(picture.rgba + rows.first[y] * row_samples, row_samples,
               rows.weights.data() + rows.offset[y], rows.count[y], row_samples,
               scratch.resampled_row.data(), set);
    weigh_pixels(scratch.resampled_row.data(), scratch.column_taps, fit.content_width,
                 scratch.pixel_sums.data(), set);
    const std::size_t first_pixel = (y + margin) * width + margin;
    write_content_row(scratch.pixel_sums.data(), fit.content_width, scratch.rounded_row.data(),
                      image.pixels.data() + RGBA_CHANNELS * first_pixel,
                      image.shadow_mask.data() + first_pixel, set);
  }

  box_blur(image.shadow_mask, width, height, fit.blur_radius, scratch.blur, set);
  compute_sprite_occupancy(image);
  return image;
}

SpriteImage prepare_sprite(std::span<const std::uint8_t> png, std::uint32_t size,
                           Colour glow_colour, InstructionSet set) {
  SpriteScratch scratch;
  return prepare_sprite(png, size, glow_colour, set, scratch);
}
