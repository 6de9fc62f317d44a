// The silhouette blur of sprite preparation: box passes whose windows are clipped at
// the bitmap edges (only samples inside count), with truncated integer means.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/instruction_set.h"

// target[y][x] = (sum of source[y][lo..hi]) / (hi - lo + 1), truncated, where
// lo = max(x - radius, 0) and hi = min(x + radius, width - 1); on the AVX2 loop when the
// set includes it and it takes the radius.
void box_pass_horizontal(std::span<const std::uint8_t> source, std::span<std::uint8_t> target,
                         std::size_t width, std::size_t height, std::size_t radius,
                         InstructionSet set);

// The same along columns: the window runs over rows y - radius to y + radius, clipped.
void box_pass_vertical(std::span<const std::uint8_t> source, std::span<std::uint8_t> target,
                       std::size_t width, std::size_t height, std::size_t radius,
                       InstructionSet set);

// The plain versions of these, for processors without AVX2 and radii it does not take.
void box_pass_horizontal_portable(std::span<const std::uint8_t> source,
                                  std::span<std::uint8_t> target, std::size_t width,
                                  std::size_t height, std::size_t radius);
void box_pass_vertical_portable(std::span<const std::uint8_t> source,
                                std::span<std::uint8_t> target, std::size_t width,
                                std::size_t height, std::size_t radius);

// The same passes for AVX2, called only when the processor has it, with 1 <= radius <= 63
// and radius < width (horizontal) or radius < height (vertical): windows of 2 to 127
// samples, whose sums fit 16 bits.
void box_pass_horizontal_avx2(const std::uint8_t* source, std::uint8_t* target, std::size_t width,
                              std::size_t height, std::size_t radius);
void box_pass_vertical_avx2(const std::uint8_t* source, std::uint8_t* target, std::size_t width,
                            std::size_t height, std::size_t radius);

// Three horizontal-then-vertical passes over mask, in place. scratch is resized to the
// mask and keeps its memory for the next blur.
void box_blur(std::span<std::uint8_t> mask, std::size_t width, std::size_t height,
              std::size_t radius, std::vector<std::uint8_t>& scratch, InstructionSet set);
