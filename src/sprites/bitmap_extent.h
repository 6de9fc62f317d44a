// The part of a bitmap that holds anything: a rectangle of columns and rows outside
// which every byte of one kind (alpha, shadow mask) is 0, so drawing can pass it by.
#pragma once

#include <cstdint>
#include <limits>

// Columns [first_column, end_column) and rows [first_row, end_row). The defaults claim
// nothing about the bitmap and so cover any size; first >= end means nothing is there.
struct BitmapExtent {
  std::uint64_t first_column = 0;
  std::uint64_t end_column = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t first_row = 0;
  std::uint64_t end_row = std::numeric_limits<std::uint64_t>::max();
};
