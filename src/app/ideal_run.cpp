// The ideal clock's frames, advanced and drawn in the program's order.
#include "app/ideal_run.h"

#include "raster/render_frame.h"
#include "scene/frame_clock.h"

// Advances the scene before drawing each frame, and also through the frames before drawn_from,
// which only skip the drawing.
float run_ideal_frames(Scene& scene, const ScenePictures& pictures, SkyLayer& sky,
                       const FrameBuffer& frame, IdealFrames frames, const FrameBanding& banding) {
  float t = 0.0f;
  for (std::uint64_t index = frames.first; index < frames.end; ++index) {
    const FrameTime time = ideal_frame_time(index);
    scene.advance(time.t, time.dt);
    // With first 0, end 3 and drawn_from 2, only frame 2 is drawn.
    if (index >= frames.drawn_from) render_frame(frame, scene, pictures, sky, time.t, banding);
    t = time.t;
  }
  return t;
}
