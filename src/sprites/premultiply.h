// Premultiplication of one resampled row into the padded bitmap and the alpha mask,
// with a plain and an AVX2 version that give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/instruction_set.h"

// For each of the pixels in straight (R, G, B, A bytes): premultiplied gets
// floor(R x A / 255), floor(G x A / 255), floor(B x A / 255), A and alpha gets A; on the
// AVX2 loop when the set includes it.
void premultiply_row(const std::uint8_t* straight, std::size_t pixels, std::uint8_t* premultiplied,
                     std::uint8_t* alpha, InstructionSet set);

void premultiply_row_portable(const std::uint8_t* straight, std::size_t pixels,
                              std::uint8_t* premultiplied, std::uint8_t* alpha);
// Called only when the processor has AVX2.
void premultiply_row_avx2(const std::uint8_t* straight, std::size_t pixels,
                          std::uint8_t* premultiplied, std::uint8_t* alpha);
