// Tent-filter weights: the filter widens with the scale when shrinking, so every
// source sample contributes, and the weights of each output are normalised by their sum.
#include "sprites/triangle_taps.h"

#include <algorithm>
#include <cmath>

namespace {

float tent(float distance) {
  const float magnitude = std::fabs(distance);
  return magnitude < 1.0f ? 1.0f - magnitude : 0.0f;
}

// Clamps a floored or ceiled float index into [low, high]; high fits a float exactly
// because the decoder's sizes stay far below 2^24.
std::uint32_t clamp_index(float index, std::uint32_t low, std::uint32_t high) {
  if (!(index > static_cast<float>(low))) return low;
  if (index >= static_cast<float>(high)) return high;
  return static_cast<std::uint32_t>(index);
}

}  // namespace

void compute_triangle_taps(std::uint32_t source_size, std::uint32_t output_size,
                           TriangleTaps& taps) {
  taps.first.resize(output_size);
  taps.count.resize(output_size);
  taps.offset.resize(output_size);
  taps.weights.clear();
  const float ratio = static_cast<float>(source_size) / static_cast<float>(output_size);
  const float support = std::max(ratio, 1.0f);
  for (std::uint32_t o = 0; o < output_size; ++o) {
    const float centre = (static_cast<float>(o) + 0.5f) * ratio;
    const std::uint32_t left = clamp_index(std::floor(centre - support), 0, source_size - 1);
    const std::uint32_t right = clamp_index(std::ceil(centre + support), left + 1, source_size);
    const std::size_t offset = taps.weights.size();
    float weight_sum = 0.0f;
    for (std::uint32_t i = left; i < right; ++i) {
      const float weight = tent((static_cast<float>(i) - (centre - 0.5f)) / support);
      taps.weights.push_back(weight);
      weight_sum += weight;
    }
    for (std::size_t j = offset; j < taps.weights.size(); ++j) taps.weights[j] /= weight_sum;
    // Samples of weight zero add +0 to a sum that is never negative, so leaving them
    // out of either end changes no result and saves work in every line.
    std::size_t begin = offset;
    std::size_t end = taps.weights.size();
    while (end - begin > 1 && taps.weights[begin] == 0.0f) ++begin;
    while (end - begin > 1 && taps.weights[end - 1] == 0.0f) --end;
    taps.first[o] = left + static_cast<std::uint32_t>(begin - offset);
    taps.count[o] = static_cast<std::uint32_t>(end - begin);
    taps.offset[o] = begin;
  }
}
