// The plain premultiplication, and the choice of the AVX2 one when the set includes it.
#include "sprites/premultiply.h"

// Scales each pixel's colours by its own alpha, writing that alpha both to the bitmap and to the
// mask; the loop is chosen once per row, not per pixel.
void premultiply_row(const std::uint8_t* straight, std::size_t pixels, std::uint8_t* premultiplied,
                     std::uint8_t* alpha, InstructionSet set) {
  if (includes_avx2(set)) {
    if constexpr (X86_VECTOR_LOOPS) premultiply_row_avx2(straight, pixels, premultiplied, alpha);
  } else {
    premultiply_row_portable(straight, pixels, premultiplied, alpha);
  }
}

void premultiply_row_portable(const std::uint8_t* straight, std::size_t pixels,
                              std::uint8_t* premultiplied, std::uint8_t* alpha) {
  for (std::size_t x = 0; x < pixels; ++x) {
    const std::uint32_t a = straight[4 * x + 3];
    for (std::size_t c = 0; c < 3; ++c) {
      // The integer division truncates, as the AVX2 loop does: colour 200 at alpha 128 gives 25600
      // / 255 = 100.
      premultiplied[4 * x + c] = static_cast<std::uint8_t>(straight[4 * x + c] * a / 255u);
    }
    premultiplied[4 * x + 3] = static_cast<std::uint8_t>(a);
    alpha[x] = static_cast<std::uint8_t>(a);
  }
}
