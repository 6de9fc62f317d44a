// The renderer's view of one frame of 0x00RRGGBB pixels, borrowed from the presenter
// for the time it takes to draw the frame. Row-major, top row first, stride = width.
#pragma once

#include <cstdint>
#include <limits>
#include <span>

struct FrameBuffer {
  std::span<std::uint32_t> pixels;  // width * height words
  std::uint64_t width = 0;
  std::uint64_t height = 0;
};

// Rows [first, end) of a frame (end is cut to the frame's height): the part of it that
// one band of drawing may write. Each layer draws into a band exactly what it would
// draw into those rows of the whole frame, so bands can be drawn by different threads.
struct RowBand {
  std::int64_t first = 0;
  std::int64_t end = std::numeric_limits<std::int64_t>::max();
};

inline constexpr RowBand ALL_ROWS{};
