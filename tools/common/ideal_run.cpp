// The ideal clock's frames, advanced and drawn in the program's order, and the nights
// of a long run.
#include "common/ideal_run.h"

#include "raster/render_frame.h"
#include "scene/frame_clock.h"
#include "scene/scene_seed.h"

// Steps a scene along the ideal clock, and finds from indices alone a frame's night and the last
// refresh of the sky layer. The night is resolved first, since its clock bits build the scene and
// its index bounds the run. The refresh frame then serves as drawn_from, which spares the drawing
// before it.
float run_ideal_frames(Scene& scene, const ScenePictures& pictures, SkyLayer& sky,
                       const FrameBuffer& frame, IdealFrames frames, const FrameBanding& banding) {
  float t = 0.0f;
  for (std::uint64_t index = frames.first; index < frames.end; ++index) {
    const FrameTime time = ideal_frame_time(index);
    scene.advance(time.t, time.dt);
    if (index >= frames.drawn_from) render_frame(frame, scene, pictures, sky, time.t, banding);
    t = time.t;
  }
  return t;
}

IdealNight ideal_night_of(std::uint32_t first_clock_bits, std::uint64_t frame_index) {
  const std::uint64_t night_frames = ideal_night_frames();
  IdealNight night{first_clock_bits, frame_index % night_frames};
  // Each night's bits derive from the night before, so they are chained: index 2 * night_frames +
  // 5 takes two steps and lands on frame 5.
  for (std::uint64_t n = frame_index / night_frames; n > 0; --n) {
    night.clock_bits = next_night_clock_bits(night.clock_bits);
  }
  return night;
}

std::uint64_t last_sky_refresh_frame(std::uint64_t end) {
  float refreshed_at = SKY_NEVER_REFRESHED;
  std::uint64_t last = 0;
  for (std::uint64_t index = 0; index < end; ++index) {
    const float t = ideal_frame_time(index).t;
    if (sky_refresh_due(refreshed_at, t)) {
      refreshed_at = t;
      last = index;
    }
  }
  return last;
}
