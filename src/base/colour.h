// A colour on the 0-255 scale as three single-precision channels: the targets that
// effects blend toward and the tints of the sprite shadows.
#pragma once

struct Colour {
  float red = 0.0f;
  float green = 0.0f;
  float blue = 0.0f;
};

// What the glows and the sparkles blend toward.
inline constexpr Colour WHITE{255.0f, 255.0f, 255.0f};
