// A scene well into its run, as the render benchmarks use it: frame 3400 of the ideal
// clock (drifters spread out), with a sky layer that has had the refreshes a real run
// would have given it.
#pragma once

#include <cstdint>
#include <vector>

#include "base/instruction_set.h"
#include "common/ideal_run.h"
#include "raster/frame_buffer.h"
#include "raster/render_frame.h"
#include "raster/sky.h"
#include "scene/scene.h"
#include "sprites/scene_pictures.h"

struct WarmScene {
  Scene scene;
  ScenePictures pictures;
  SkyLayer sky;
  std::vector<std::uint32_t> pixels;  // the frame the benchmarks draw into
  std::uint64_t next_frame = 0;

  // The pictures are prepared and the warm-up frames drawn on the given instruction set.
  WarmScene(std::uint32_t width, std::uint32_t height, InstructionSet set)
      : scene(Scene::build(width, height, 0)),
        pictures(pictures_for_height(height, set)),
        sky(make_sky_layer(width, height)),
        pixels(static_cast<std::size_t>(width) * height) {
    constexpr std::uint64_t WARM_UP_FRAMES = 3400;
    // Only the last few frames need drawing to bring the sky's stamp and cells to where
    // a real run would have them.
    run_ideal_frames(scene, pictures, sky, frame(), {0, WARM_UP_FRAMES, WARM_UP_FRAMES - 15},
                     {.instruction_set = set});
    next_frame = WARM_UP_FRAMES;
  }

  // The pictures a scene of this height is drawn with, prepared on the given set.
  static ScenePictures pictures_for_height(std::uint32_t height, InstructionSet set) {
    const PictureSizes sizes = picture_sizes_for_height(height);
    return prepare_scene_pictures(sizes.sprite, sizes.visitor, {.instruction_set = set});
  }

  // A view of this scene's own pixels, so that a copy draws into its own.
  FrameBuffer frame() { return {pixels, scene.width, scene.height}; }

  // Moves the scene on by one frame and gives that frame's time.
  float advance() {
    const float t = run_ideal_frames(scene, pictures, sky, frame(),
                                     {next_frame, next_frame + 1, next_frame + 1});
    ++next_frame;
    return t;
  }
};
