// Where a prepared picture holds anything, found once so that each frame's sprite
// passes can leave the empty margins alone.
#pragma once

#include "sprites/sprite_image.h"

// Sets alpha_extent to the smallest rectangle holding every nonzero alpha byte of
// pixels and mask_extent to the one holding every nonzero byte of shadow_mask.
void compute_sprite_occupancy(SpriteImage& image);
