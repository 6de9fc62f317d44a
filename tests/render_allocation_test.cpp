// The per-frame path allocates nothing: after a scene is built, advancing it and
// drawing frames (sky refreshes, stars, the visitor's entry and crossing included) makes
// no call to the global allocator.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "app/ideal_run.h"
#include "base/instruction_set.h"
#include "base/worker_pool.h"
#include "raster/render_frame.h"
#include "raster/sky.h"
#include "scene/scene.h"
#include "sprites/scene_pictures.h"

namespace {

std::atomic<std::uint64_t> allocations{0};

void* counted_allocation(std::size_t bytes) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(bytes == 0 ? 1 : bytes)) return memory;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t bytes) {
  return counted_allocation(bytes);
}
void* operator new[](std::size_t bytes) {
  return counted_allocation(bytes);
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}

namespace {

// Allocations made, on any thread, while frames first to last of the ideal clock are
// advanced and drawn.
std::uint64_t allocations_while_drawing(InstructionSet path, std::uint32_t width,
                                        std::uint32_t height, std::uint64_t frames,
                                        WorkerPool* pool = nullptr) {
  Scene scene = Scene::build(width, height, 6);
  const ScenePictures pictures =
      prepare_scene_pictures(scene.sprite_size, scene.visitor_size, {.instruction_set = path});
  SkyLayer sky = make_sky_layer(width, height);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  const FrameBuffer frame{pixels, width, height};
  const std::uint64_t before = allocations.load();
  run_ideal_frames(scene, pictures, sky, frame, {0, frames, 0}, {pool, 13, 0, path});
  return allocations.load() - before;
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

TEST(RenderAllocation, TheCounterSeesAllocations) {
  const std::uint64_t before = allocations.load();
  std::vector<int>* vector = new std::vector<int>(10);
  delete vector;
  EXPECT_EQ(allocations.load() - before, 2u);
}

}  // namespace
