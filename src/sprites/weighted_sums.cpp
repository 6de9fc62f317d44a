// The portable weighted sums of the resize, and the choice of the AVX2 versions on
// the sets that include it (same results, several times faster on large pictures).
#include "sprites/weighted_sums.h"

#include <algorithm>
#include <cstdint>

#include "base/blend.h"

void weigh_rows(const std::uint8_t* rows, std::size_t stride, const float* weights,
                std::size_t count, std::size_t samples, float* sums, InstructionSet set) {
  if (includes_avx2(set)) {
    if constexpr (X86_VECTOR_LOOPS) weigh_rows_avx2(rows, stride, weights, count, samples, sums);
  } else {
    weigh_rows_portable(rows, stride, weights, count, samples, sums);
  }
}

void weigh_pixels(const float* row, const TriangleTaps& taps, std::size_t outputs, float* sums,
                  InstructionSet set) {
  if (includes_avx2(set)) {
    if constexpr (X86_VECTOR_LOOPS)
      weigh_pixels_avx2(row, taps.first.data(), taps.count.data(), taps.offset.data(),
                        taps.weights.data(), outputs, sums);
  } else {
    weigh_pixels_portable(row, taps, outputs, sums);
  }
}

void round_channels(const float* sums, std::size_t samples, std::uint8_t* rounded,
                    InstructionSet set) {
  if (includes_avx2(set)) {
    if constexpr (X86_VECTOR_LOOPS) round_channels_avx2(sums, samples, rounded);
  } else {
    round_channels_portable(sums, samples, rounded);
  }
}

void weigh_rows_portable(const std::uint8_t* rows, std::size_t stride, const float* weights,
                         std::size_t count, std::size_t samples, float* sums) {
  std::fill_n(sums, samples, 0.0f);
  for (std::size_t j = 0; j < count; ++j) {
    const std::uint8_t* row = rows + j * stride;
    const float weight = weights[j];
    for (std::size_t i = 0; i < samples; ++i) sums[i] += static_cast<float>(row[i]) * weight;
  }
}

void weigh_pixels_portable(const float* row, const TriangleTaps& taps, std::size_t outputs,
                           float* sums) {
  for (std::size_t o = 0; o < outputs; ++o) {
    const float* pixel = row + 4 * std::size_t{taps.first[o]};
    const float* weight = taps.weights.data() + taps.offset[o];
    float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (std::size_t j = 0; j < taps.count[o]; ++j) {
      for (std::size_t c = 0; c < 4; ++c) sum[c] += pixel[4 * j + c] * weight[j];
    }
    std::copy_n(sum, 4, sums + 4 * o);
  }
}

// For a clamped (never negative) value this is exactly std::round: the fraction left
// after truncation is exact, so it is compared with one half without error.
void round_channels_portable(const float* sums, std::size_t samples, std::uint8_t* rounded) {
  for (std::size_t i = 0; i < samples; ++i) {
    const float clamped = clamp_channel(sums[i]);
    const auto whole = static_cast<std::int32_t>(clamped);
    const float fraction = clamped - static_cast<float>(whole);
    rounded[i] = static_cast<std::uint8_t>(whole + (fraction >= 0.5f ? 1 : 0));
  }
}
