// A frame with its own pixel memory for the renderer tests, a scene of a given size with
// nothing in it but what a test fills in, and whole runs of rendered frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/allocation_count.h"
#include "common/ideal_run.h"
#include "raster/frame_buffer.h"
#include "raster/render_frame.h"
#include "raster/sky.h"
#include "scene/scene.h"
#include "sprites/scene_pictures.h"

struct TestFrame {
  std::vector<std::uint32_t> pixels;
  std::uint64_t width = 0;
  std::uint64_t height = 0;

  TestFrame(std::uint64_t frame_width, std::uint64_t frame_height, std::uint32_t fill)
      : pixels(allocation_count(frame_width * frame_height), fill),
        width(frame_width),
        height(frame_height) {}

  FrameBuffer view() { return FrameBuffer{pixels, width, height}; }
  std::uint32_t at(std::uint64_t x, std::uint64_t y) const {
    return pixels[static_cast<std::size_t>(y * width + x)];
  }
};

// Nothing in it draws: the drifters keep their size of 0 and the stars and sparkles are
// moved far outside the frame.
inline Scene empty_scene(std::uint64_t width, std::uint64_t height, float scale) {
  Scene scene;
  scene.width = width;
  scene.height = height;
  scene.scale = scale;
  for (Star& star : scene.stars) star.x = -1e6f;
  for (Sparkle& sparkle : scene.sparkles) sparkle.x = -1e6f;
  return scene;
}

// The scene that the clock bits seed at the given size and its pictures, prepared on the
// given instruction set.
struct BuiltScene {
  Scene scene;
  ScenePictures pictures;
};

inline BuiltScene built_scene(std::uint32_t width, std::uint32_t height, std::uint32_t clock_bits,
                              InstructionSet set = fastest_instruction_set()) {
  Scene scene = Scene::build(width, height, clock_bits);
  const PictureSizes sizes = picture_sizes_for_height(height);
  ScenePictures pictures =
      prepare_scene_pictures(sizes.sprite, sizes.visitor, {.instruction_set = set});
  return {scene, std::move(pictures)};
}

// The pixels of the last of `frames` frames drawn on the ideal clock from the scene that
// the clock bits seed, at the given size, prepared and drawn on the banding's instruction
// set and shared among threads as the banding says.
inline std::vector<std::uint32_t> rendered_run(std::uint32_t width, std::uint32_t height,
                                               std::uint32_t clock_bits, std::uint64_t frames,
                                               const FrameBanding& banding = {}) {
  BuiltScene built = built_scene(width, height, clock_bits, banding.instruction_set);
  SkyLayer sky = make_sky_layer(width, height);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  const FrameBuffer frame{pixels, width, height};
  run_ideal_frames(built.scene, built.pictures, sky, frame, {0, frames, 0}, banding);
  return pixels;
}
