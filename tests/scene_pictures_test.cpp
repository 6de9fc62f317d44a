// A scene's nine pictures prepared on 1, 2, 3 and 7 threads against the same pictures
// prepared one after another on one thread on the scalar loops: on every instruction-set
// path, with the scratches kept from one build to the next at growing and shrinking
// sizes, as the program keeps them; and a failure on a worker thread reaching the caller.
#include "sprites/scene_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "base/instruction_set.h"
#include "base/worker_pool.h"
#include "instruction_sets.h"
#include "sprites/prepare_sprite.h"
#include "sprites/sprite_asset.h"

namespace {

void expect_same_picture(const SpriteImage& expected, const SpriteImage& actual,
                         const std::string& what) {
  EXPECT_EQ(expected.width, actual.width) << what;
  EXPECT_EQ(expected.height, actual.height) << what;
  EXPECT_EQ(expected.content_width, actual.content_width) << what;
  EXPECT_EQ(expected.glow_colour.red, actual.glow_colour.red) << what;
  EXPECT_EQ(expected.pixels, actual.pixels) << what;
  EXPECT_EQ(expected.shadow_mask, actual.shadow_mask) << what;
  for (const auto extent : {&SpriteImage::alpha_extent, &SpriteImage::mask_extent}) {
    const BitmapExtent& want = expected.*extent;
    const BitmapExtent& got = actual.*extent;
    EXPECT_EQ(want.first_column, got.first_column) << what;
    EXPECT_EQ(want.end_column, got.end_column) << what;
    EXPECT_EQ(want.first_row, got.first_row) << what;
    EXPECT_EQ(want.end_row, got.end_row) << what;
  }
}

TEST(ScenePictures, AreTheSameForAnyNumberOfThreadsOnEveryPath) {
  struct Sizes {
    std::uint32_t sprite, visitor;
  };
  // A larger build, then a smaller one in the scratches the larger one left.
  const std::vector<Sizes> sizes = {{150, 68}, {96, 48}};
  // The rule: one thread, on the scalar loops.
  std::vector<ScenePictures> one_thread;
  for (const Sizes& size : sizes) {
    one_thread.push_back(prepare_scene_pictures(size.sprite, size.visitor,
                                                {.instruction_set = InstructionSet::Scalar}));
  }
  for (const InstructionSet path : runnable_instruction_sets(
           {InstructionSet::Scalar, InstructionSet::Avx2, InstructionSet::Avx512})) {
    for (const unsigned threads : {1u, 2u, 3u, 7u}) {
      WorkerPool pool(threads);
      std::vector<SpriteScratch> scratches(picture_threads(pool));
      for (std::size_t s = 0; s < sizes.size(); ++s) {
        const Sizes& size = sizes[s];
        const ScenePictures& expected = one_thread[s];
        const ScenePictures shared = prepare_scene_pictures(
            size.sprite, size.visitor,
            {.pool = &pool, .scratches = scratches, .instruction_set = path});
        const std::string what = std::string(instruction_set_name(path)) + ", " +
                                 std::to_string(threads) + " threads, size " +
                                 std::to_string(size.sprite);
        for (std::size_t i = 0; i < expected.images.size(); ++i) {
          expect_same_picture(expected.images[i], shared.images[i],
                              what + ", picture " + std::to_string(i));
        }
        expect_same_picture(expected.visitor_image, shared.visitor_image, what + ", visitor");
      }
    }
  }
}

// The pictures are taken largest first, not in table order: each must still land in its
// own row, and the visitor apart at its own size.
TEST(ScenePictures, LandInTheirOwnPlaces) {
  WorkerPool pool(3);
  std::vector<SpriteScratch> scratches(3);
  const InstructionSet set = fastest_instruction_set();
  for (const PictureWorkers workers :
       {PictureWorkers{.instruction_set = set},
        PictureWorkers{.pool = &pool, .scratches = scratches, .instruction_set = set}}) {
    const ScenePictures pictures = prepare_scene_pictures(96, 48, workers);
    for (std::size_t row = 0; row < sprite_table.size(); ++row) {
      expect_same_picture(
          prepare_sprite(sprite_table[row].png, 96, sprite_table[row].glow_colour, set),
          pictures.images[row], "row " + std::to_string(row));
    }
    expect_same_picture(prepare_sprite(visitor_asset.png, 48, visitor_asset.glow_colour, set),
                        pictures.visitor_image, "visitor");
  }
}

// One scratch kept across builds at growing and shrinking sizes, as the program keeps it,
// against a fresh scratch for each.
TEST(ScenePictures, AKeptScratchGivesTheSamePicturesAsAFreshOne) {
  SpriteScratch scratch;
  for (const auto& [sprite_size, visitor_size] :
       {std::pair{96u, 48u}, std::pair{220u, 99u}, std::pair{98u, 48u}}) {
    const ScenePictures kept = prepare_scene_pictures(
        sprite_size, visitor_size, {.pool = nullptr, .scratches = {&scratch, 1}});
    const ScenePictures fresh = prepare_scene_pictures(sprite_size, visitor_size, {});
    for (std::size_t i = 0; i < kept.images.size(); ++i) {
      expect_same_picture(fresh.images[i], kept.images[i],
                          std::to_string(sprite_size) + ", picture " + std::to_string(i));
    }
    expect_same_picture(fresh.visitor_image, kept.visitor_image, std::to_string(visitor_size));
  }
}

// A failure on a worker thread (here the decoder running out of memory in one thread's
// scratch) reaches the thread that asked for the pictures, after the others are done,
// and the same workers prepare the next build as if nothing had happened.
TEST(ScenePictures, ADecoderOutOfMemoryOnAWorkerReachesTheCaller) {
  WorkerPool pool(3);
  std::vector<SpriteScratch> scratches(picture_threads(pool));
  for (SpriteScratch& scratch : scratches) scratch.decoder_memory.byte_limit = 4096;
  EXPECT_THROW(prepare_scene_pictures(96, 48, {.pool = &pool, .scratches = scratches}),
               std::bad_alloc);
  for (SpriteScratch& scratch : scratches) {
    scratch.decoder_memory.byte_limit = std::numeric_limits<std::size_t>::max();
  }
  const ScenePictures after =
      prepare_scene_pictures(96, 48, {.pool = &pool, .scratches = scratches});
  const ScenePictures fresh = prepare_scene_pictures(96, 48, {});
  expect_same_picture(fresh.visitor_image, after.visitor_image, "visitor");
}

}  // namespace
