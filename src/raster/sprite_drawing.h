// Drifters and the visitor: a blurred silhouette tinted in the picture's glow colour,
// then the picture itself, both rotated and scaled the same way.
#pragma once

#include "base/instruction_set.h"
#include "raster/frame_buffer.h"
#include "scene/scene.h"
#include "sprites/sprite_image.h"

enum class SpritePass {
  Shadow,  // nearest mask sample, blended toward the glow colour
  Sprite,  // bilinear picture sample, premultiplied "over"
};

// Shadow pass displaced by (8, 12) x scale screen pixels, then the sprite pass at the
// drifter's centre, the picture's content spanning size x pulse pixels; both drawn into
// the band's rows on the set's row loops.
void draw_sprite(FrameBuffer frame, const SpriteImage& image, const Drifter& drifter, float scale,
                 InstructionSet set, RowBand rows = ALL_ROWS);

// One pass with the bitmap's centre at (cx, cy), enlarged by k and turned by angle
// (clockwise on screen), into the band's rows. Nothing is drawn when k <= 0. Every
// instruction set draws the same pixels.
void draw_sprite_pass(FrameBuffer frame, const SpriteImage& image, float cx, float cy, float k,
                      float angle, SpritePass pass, InstructionSet set, RowBand rows = ALL_ROWS);
