// Small white soft-edged discs that pulse and twinkle on top of everything.
#pragma once

#include "raster/frame_buffer.h"
#include "scene/scene.h"

// Draws every sparkle, in the order of the scene's list, into the band's rows.
void draw_sparkles(FrameBuffer frame, const Scene& scene, float t, RowBand rows = ALL_ROWS);
