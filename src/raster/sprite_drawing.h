// Drifters and the visitor: a blurred silhouette tinted in the picture's glow colour,
// then the picture itself, both rotated and scaled the same way.
#pragma once

#include <cmath>
#include <cstdint>

#include "raster/frame_buffer.h"
#include "scene/scene.h"
#include "sprites/sprite_image.h"

enum class SpritePass {
  Shadow,  // nearest mask sample, blended toward the glow colour
  Sprite,  // bilinear picture sample, premultiplied "over"
};

// Shadow pass displaced by (8, 12) x scale screen pixels, then the sprite pass at the
// drifter's centre, the picture's content spanning size x pulse pixels.
void draw_sprite(FrameBuffer frame, const SpriteImage& image, const Drifter& drifter, float scale);

// std::round (halves away from zero) without a call into the maths library, which the
// compiler makes for std::round at the baseline instruction set. The one difference: a
// value in (-0.5, 0) gives +0 rather than -0, which compares and converts the same.
inline float round_half_away(float value) {
  // From 2^23 on every float is a whole number; NaN and infinities pass through too.
  if (!(std::fabs(value) < 0x1p23f)) return value;
  const auto whole = static_cast<float>(static_cast<std::int32_t>(value));
  const float fraction = value - whole;  // exact below 2^23
  if (fraction >= 0.5f) return whole + 1.0f;
  if (fraction <= -0.5f) return whole - 1.0f;
  return whole;
}

// One pass with the bitmap's centre at (cx, cy), enlarged by k and turned by angle
// (clockwise on screen). Nothing is drawn when k <= 0.
void draw_sprite_pass(FrameBuffer frame, const SpriteImage& image, float cx, float cy, float k,
                      float angle, SpritePass pass);
