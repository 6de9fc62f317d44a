// The renderer's view of one frame of 0x00RRGGBB pixels, borrowed from the presenter
// for the time it takes to draw the frame. Row-major, top row first, stride = width.
#pragma once

#include <cstdint>
#include <span>

struct FrameBuffer {
  std::span<std::uint32_t> pixels;  // width * height words
  std::uint64_t width = 0;
  std::uint64_t height = 0;
};
