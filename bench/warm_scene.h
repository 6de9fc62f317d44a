// A scene well into its run, as the render benchmarks use it: frame 3400 of the ideal
// clock (drifters spread out), with a sky layer that has had the refreshes a real run
// would have given it.
#pragma once

#include <cstdint>
#include <vector>

#include "app/frame_clock.h"
#include "raster/frame_buffer.h"
#include "raster/render_frame.h"
#include "scene/scene.h"

struct WarmScene {
  Scene scene;
  std::vector<std::uint32_t> pixels;
  FrameBuffer frame;
  std::uint64_t next_frame = 0;

  WarmScene(std::uint32_t width, std::uint32_t height)
      : scene(Scene::build_with_clock_bits(width, height, 0)),
        pixels(static_cast<std::size_t>(width) * height),
        frame{pixels, width, height} {
    constexpr std::uint64_t WARM_UP_FRAMES = 3400;
    for (; next_frame < WARM_UP_FRAMES; ++next_frame) {
      const FrameTime time = ideal_frame_time(next_frame);
      scene.advance(time.t, time.dt);
      // Only the last few frames need drawing to bring the sky's stamp and cells to
      // where a real run would have them.
      if (next_frame + 15 >= WARM_UP_FRAMES) render_frame(frame, scene, time.t);
    }
  }

  // Moves the scene on by one frame and gives that frame's time.
  float advance() {
    const FrameTime time = ideal_frame_time(next_frame++);
    scene.advance(time.t, time.dt);
    return time.t;
  }
};
