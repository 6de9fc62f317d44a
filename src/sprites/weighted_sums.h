// The inner loops of the tent resize: weighted sums in single precision, each started
// at +0 and accumulated in increasing source order (sum += sample x weight), and their
// rounding to bytes, written so that every instruction-set variant gives the same bits.
// The first three run the AVX2 loops when the set includes AVX2.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/instruction_set.h"
#include "sprites/triangle_taps.h"

// The vertical pass for one output row: sums[i] = sum over j < count of
// rows[j x stride + i] x weights[j], for i < samples.
void weigh_rows(const std::uint8_t* rows, std::size_t stride, const float* weights,
                std::size_t count, std::size_t samples, float* sums, InstructionSet set);

// The horizontal pass over one row of RGBA floats: for each output pixel o < outputs,
// sums[4 o + c] = sum over the taps of o of row[4 (first + j) + c] x weight j.
void weigh_pixels(const float* row, const TriangleTaps& taps, std::size_t outputs, float* sums,
                  InstructionSet set);

// Each sum clamped to 0-255 (NaN to 0) and rounded halves away from zero, as bytes.
void round_channels(const float* sums, std::size_t samples, std::uint8_t* rounded,
                    InstructionSet set);

// The plain versions of these, for processors without AVX2.
void weigh_rows_portable(const std::uint8_t* rows, std::size_t stride, const float* weights,
                         std::size_t count, std::size_t samples, float* sums);
void weigh_pixels_portable(const float* row, const TriangleTaps& taps, std::size_t outputs,
                           float* sums);
void round_channels_portable(const float* sums, std::size_t samples, std::uint8_t* rounded);

// The same loops for AVX2, called only when the processor has it.
void weigh_rows_avx2(const std::uint8_t* rows, std::size_t stride, const float* weights,
                     std::size_t count, std::size_t samples, float* sums);
void weigh_pixels_avx2(const float* row, const std::uint32_t* first, const std::uint32_t* count,
                       const std::size_t* offset, const float* weights, std::size_t outputs,
                       float* sums);
void round_channels_avx2(const float* sums, std::size_t samples, std::uint8_t* rounded);
