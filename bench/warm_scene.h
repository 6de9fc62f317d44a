// A scene well into its run, as the render benchmarks use it: frame 3400 of the ideal
// clock (drifters spread out), with a sky layer that has had the refreshes a real run
// would have given it.
#pragma once

#include <cstdint>
#include <vector>

#include "app/ideal_run.h"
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
    // Only the last few frames need drawing to bring the sky's stamp and cells to where
    // a real run would have them.
    run_ideal_frames(scene, frame, {0, WARM_UP_FRAMES, WARM_UP_FRAMES - 15});
    next_frame = WARM_UP_FRAMES;
  }

  // Moves the scene on by one frame and gives that frame's time.
  float advance() {
    const float t = run_ideal_frames(scene, frame, {next_frame, next_frame + 1, next_frame + 1});
    ++next_frame;
    return t;
  }
};
