// Frames drawn in bands on several threads against the same frames drawn whole on one:
// on every instruction-set path, for 1, 2, 3 and 7 threads and two of them, with bands of
// an odd height and of the program's height that do not divide the frame, over scenes
// with the visitor crossing, with turned sprites cut by every edge, and in tiny and odd frames.
// Every pixel must come out the same, and every pixel must be written.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/instruction_set.h"
#include "base/worker_pool.h"
#include "common/ideal_run.h"
#include "instruction_sets.h"
#include "raster/render_frame.h"
#include "render_test_frame.h"
#include "scene/scene.h"

namespace {

std::vector<InstructionSet> runnable_paths() {
  return runnable_instruction_sets(
      {InstructionSet::Scalar, InstructionSet::Avx2, InstructionSet::Avx512});
}

struct RunCase {
  std::uint32_t width, height, clock_bits;
  std::uint64_t frames;      // frames of the ideal clock stepped
  std::uint64_t drawn_from;  // the first of them drawn
};

// The scene stepped and drawn as the case says into a frame that starts out filled with
// `fill`; the pixels of the last frame drawn. The run steps a copy of the scene and a sky
// layer of its own, and shares the pictures, which drawing only reads.
std::vector<std::uint32_t> drawn_run(const BuiltScene& built, const RunCase& c,
                                     const FrameBanding& banding, std::uint32_t fill) {
  Scene scene = built.scene;
  SkyLayer sky = make_sky_layer(c.width, c.height);
  TestFrame frame(c.width, c.height, fill);
  run_ideal_frames(scene, built.pictures, sky, frame.view(), {0, c.frames, c.drawn_from}, banding);
  return frame.pixels;
}

TEST(RenderBands, FramesAreTheSameForAnyNumberOfThreadsOnEveryPath) {
  struct BandedCase {
    RunCase run;
    bool by_size;  // banding_by_size's bands and threshold, else bands at any size
  };
  const std::vector<BandedCase> cases = {
      {{333, 201, 0x12345678u, 30, 26}, false},
      {{160, 90, 6, 1500, 1497}, false},  // the visitor is crossing
      {{1001, 77, 3, 600, 597}, false},   // sprites turned and cut by all four edges
      {{1, 1, 7, 2, 0}, false},
      {{1, 4000, 5, 20, 15}, false},
      {{4000, 1, 5, 20, 15}, false},
      {{2561, 1441, 0xCAFEF00Du, 3, 2}, true},  // large enough for bands by size
  };
  std::vector<std::unique_ptr<WorkerPool>> pools;
  for (const unsigned threads : {1u, 2u, 3u, 7u}) {
    pools.push_back(std::make_unique<WorkerPool>(threads));
  }
  // The pictures come out the same on every path, so one build serves them all.
  std::vector<BuiltScene> built_scenes;
  for (const BandedCase& c : cases) {
    built_scenes.push_back(built_scene(c.run.width, c.run.height, c.run.clock_bits));
  }
  for (const InstructionSet path : runnable_paths()) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const RunCase& c = cases[i].run;
      const BuiltScene& built = built_scenes[i];
      const std::vector<std::uint32_t> whole = drawn_run(built, c, {.instruction_set = path}, 0u);
      for (const std::unique_ptr<WorkerPool>& pool : pools) {
        // An odd height that starts bands inside the sky's 4 x 4 cells, the program's
        // height, and bands shared by only two of the pool's threads.
        std::vector<FrameBanding> bandings = {
            FrameBanding{.pool = pool.get(), .band_rows = 13, .instruction_set = path},
            FrameBanding{.pool = pool.get(), .band_rows = BAND_ROWS, .instruction_set = path},
            FrameBanding{
                .pool = pool.get(), .band_rows = 13, .instruction_set = path, .max_threads = 2}};
        if (cases[i].by_size) bandings = {banding_by_size(*pool, path)};
        for (const FrameBanding& banding : bandings) {
          // A frame full of set bits shows any pixel that no band writes.
          EXPECT_EQ(whole, drawn_run(built, c, banding, 0xFFFFFFFFu))
              << instruction_set_name(path) << ", " << c.width << "x" << c.height << ", "
              << pool->thread_count() << " threads (at most " << banding.max_threads
              << " sharing), bands of " << banding.band_rows << " rows";
        }
      }
    }
  }
}

}  // namespace
