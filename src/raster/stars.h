// Five-pointed stars that turn, breathe and twinkle, anti-aliased by four sub-samples
// per pixel.
#pragma once

#include <array>

#include "raster/frame_buffer.h"
#include "scene/scene.h"

struct StarVertex {
  float x = 0.0f;
  float y = 0.0f;
};

// Tips at even indices, notches at odd ones; the first tip faces up.
using StarOutline = std::array<StarVertex, 10>;

StarOutline star_outline(const Star& star, float t);

// Even-odd crossing test of one sample against the outline.
bool star_contains(const StarOutline& outline, float px, float py);

// Draws every star, in the order of the scene's list, into the band's rows.
void draw_stars(FrameBuffer frame, const Scene& scene, float t, RowBand rows = ALL_ROWS);
