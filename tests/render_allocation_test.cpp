// The per-frame path allocates nothing: after a scene is built, advancing it and
// drawing frames (sky refreshes, stars, the visitor's entry and crossing included) makes
// no call to the global allocator.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/instruction_set.h"
#include "base/worker_pool.h"
#include "common/ideal_run.h"
#include "raster/render_frame.h"
#include "raster/sky.h"
#include "replaced_allocator.h"
#include "scene/scene.h"
#include "sprites/scene_pictures.h"

namespace {

// Allocations made, on any thread, while frames first to last of the ideal clock are
// advanced and drawn.
std::uint64_t allocations_while_drawing(InstructionSet path, std::uint32_t width,
                                        std::uint32_t height, std::uint64_t frames,
                                        WorkerPool* pool = nullptr) {
  Scene scene = Scene::build(width, height, 6);
  const PictureSizes sizes = picture_sizes_for_height(height);
  const ScenePictures pictures =
      prepare_scene_pictures(sizes.sprite, sizes.visitor, {.instruction_set = path});
  SkyLayer sky = make_sky_layer(width, height);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  const FrameBuffer frame{pixels, width, height};
  const std::uint64_t before = allocations_made.load();
  run_ideal_frames(scene, pictures, sky, frame, {0, frames, 0},
                   {.pool = pool, .band_rows = 13, .instruction_set = path});
  return allocations_made.load() - before;
}

TEST(RenderAllocation, FramesAllocateNothingOnEveryPath) {
  // Two thousand frames at 160 x 90 take the visitor in and across the screen.
  for (const InstructionSet path : {InstructionSet::Scalar, fastest_instruction_set()}) {
    EXPECT_EQ(allocations_while_drawing(path, 160, 90, 2000), 0u);
    EXPECT_EQ(allocations_while_drawing(path, 640, 360, 30), 0u);
  }
}

TEST(RenderAllocation, FramesInBandsAllocateNothing) {
  WorkerPool pool(3);
  for (const InstructionSet path : {InstructionSet::Scalar, fastest_instruction_set()}) {
    EXPECT_EQ(allocations_while_drawing(path, 160, 90, 2000, &pool), 0u);
    EXPECT_EQ(allocations_while_drawing(path, 641, 361, 30, &pool), 0u);
  }
}

// Where the counter's own test keeps what it allocates: the compiler may leave out an
// allocation that nothing can see, and the allocator in another file no longer stops it.
std::vector<int>* volatile kept_vector = nullptr;

TEST(RenderAllocation, TheCounterSeesAllocations) {
  const std::uint64_t before = allocations_made.load();
  kept_vector = new std::vector<int>(10);
  delete kept_vector;
  EXPECT_EQ(allocations_made.load() - before, 2u);
}

}  // namespace
