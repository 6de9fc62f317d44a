// The source samples and weights of a triangle-filter (tent) resize along one axis,
// computed once per output index and shared by every line of the other axis.
#pragma once

#include <cstdint>
#include <vector>

// Output index o reads count[o] source samples from first[o] on, with the normalised
// weights weights[offset[o]] onward, in increasing source order; samples whose weight
// is zero at either end are left out.
struct TriangleTaps {
  std::vector<std::uint32_t> first;
  std::vector<std::uint32_t> count;
  std::vector<std::size_t> offset;
  std::vector<float> weights;
};

// Maps source_size samples to output_size samples (both at least 1). The vectors are
// refilled in place so that their memory is reused from one resize to the next.
void compute_triangle_taps(std::uint32_t source_size, std::uint32_t output_size,
                           TriangleTaps& taps);
