// Bounding rectangles of the nonzero alpha and mask bytes of a prepared picture.
#include "sprites/sprite_occupancy.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// Grows the extent, started empty, by every byte at index (row * width + column) *
// stride + offset that is not 0.
BitmapExtent nonzero_extent(const std::uint8_t* bytes, std::uint64_t width, std::uint64_t height,
                            std::size_t stride, std::size_t offset) {
  BitmapExtent extent{width, 0, height, 0};
  for (std::uint64_t row = 0; row < height; ++row) {
    const std::uint8_t* line = bytes + row * width * stride + offset;
    std::uint64_t first = 0;
    while (first < width && line[first * stride] == 0) ++first;
    if (first == width) continue;
    std::uint64_t end = width;
    while (line[(end - 1) * stride] == 0) --end;
    extent.first_column = std::min(extent.first_column, first);
    extent.end_column = std::max(extent.end_column, end);
    extent.first_row = std::min(extent.first_row, row);
    extent.end_row = row + 1;
  }
  return extent;
}

}  // namespace

void compute_sprite_occupancy(SpriteImage& image) {
  image.alpha_extent = nonzero_extent(image.pixels.data(), image.width, image.height, 4, 3);
  image.mask_extent = nonzero_extent(image.shadow_mask.data(), image.width, image.height, 1, 0);
}
