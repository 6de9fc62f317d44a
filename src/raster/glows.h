// Six wide, flat white glows drifting right in horizontal bands and wrapping around.
#pragma once

#include "base/instruction_set.h"
#include "raster/frame_buffer.h"
#include "scene/scene.h"

// Draws glow 0 to glow 5 into the band's rows on the set's row loop; everything about
// them follows from t, the scale and the size.
void draw_glows(FrameBuffer frame, const Scene& scene, float t, InstructionSet set,
                RowBand rows = ALL_ROWS);
