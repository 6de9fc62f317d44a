// Draws one complete frame from the scene at frame-clock time t, in a fixed order:
// sky refresh and upscale, glows, stars, drifters, visitor, sparkles.
#pragma once

#include "raster/frame_buffer.h"
#include "scene/scene.h"

// Changes only the frame's pixels and the scene's sky layer.
void render_frame(FrameBuffer frame, Scene& scene, float t);
