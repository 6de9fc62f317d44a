// The one PNG writer of the tools and tests. A file is written whole or not at all:
// the bytes go to a temporary file next to it, which is renamed over the target.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// channels: 1 (grey), 3 (RGB) or 4 (RGBA); rows top to bottom, no gaps.
// Returns false if the file cannot be written, samples holds fewer than
// width x height x channels bytes, or the image is too large for the encoder (its
// filtered rows, a byte each more than width x channels, must fit 2^31 - 1 bytes in
// all); nothing partial is left behind.
bool write_png_file(const std::string& path, std::span<const std::uint8_t> samples,
                    std::uint64_t width, std::uint64_t height, int channels);

// A frame of 0x00RRGGBB words as an 8-bit RGB PNG.
bool write_frame_png(const std::string& path, std::span<const std::uint32_t> pixels,
                     std::uint64_t width, std::uint64_t height);
