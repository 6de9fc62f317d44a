// A scene's nine pictures prepared on 1, 2, 3 and 7 threads against the same pictures
// prepared one after another on one thread: on every instruction-set path, with the
// scratches kept from one build to the next at growing and shrinking sizes, as the
// program keeps them.
#include "sprites/scene_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/instruction_set.h"
#include "base/worker_pool.h"
#include "sprites/prepare_sprite.h"
#include "sprites/sprite_asset.h"

namespace {

struct Pictures {
  std::array<SpriteImage, 8> images;
  SpriteImage visitor;
};

Pictures prepared(std::uint32_t sprite_size, std::uint32_t visitor_size, PictureWorkers workers) {
  Pictures pictures;
  prepare_scene_pictures(sprite_size, visitor_size, workers, pictures.images, pictures.visitor);
  return pictures;
}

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
  for (const InstructionSet path :
       {InstructionSet::Scalar, InstructionSet::Avx2, InstructionSet::Avx512}) {
    if (!instruction_set_runs(path)) continue;
    select_instruction_set(path);
    std::vector<Pictures> one_thread;
    for (const Sizes& size : sizes) one_thread.push_back(prepared(size.sprite, size.visitor, {}));
    for (const unsigned threads : {1u, 2u, 3u, 7u}) {
      WorkerPool pool(threads);
      std::vector<SpriteScratch> scratches(
          std::min<std::size_t>(pool.thread_count(), MAX_PICTURE_THREADS));
      for (std::size_t s = 0; s < sizes.size(); ++s) {
        const Sizes& size = sizes[s];
        const Pictures& expected = one_thread[s];
        const Pictures shared = prepared(size.sprite, size.visitor, {&pool, scratches});
        const std::string what = "path " + std::to_string(static_cast<int>(path)) + ", " +
                                 std::to_string(threads) + " threads, size " +
                                 std::to_string(size.sprite);
        for (std::size_t i = 0; i < expected.images.size(); ++i) {
          expect_same_picture(expected.images[i], shared.images[i],
                              what + ", picture " + std::to_string(i));
        }
        expect_same_picture(expected.visitor, shared.visitor, what + ", visitor");
      }
    }
  }
  select_instruction_set(fastest_instruction_set());
}

// The pictures are taken largest first, not in table order: each must still land in its
// own row, and the visitor apart at its own size.
TEST(ScenePictures, LandInTheirOwnPlaces) {
  WorkerPool pool(3);
  std::vector<SpriteScratch> scratches(3);
  for (const PictureWorkers workers : {PictureWorkers{}, PictureWorkers{&pool, scratches}}) {
    const Pictures pictures = prepared(96, 48, workers);
    for (std::size_t row = 0; row < sprite_table.size(); ++row) {
      expect_same_picture(prepare_sprite(sprite_table[row].png, 96, sprite_table[row].glow_colour),
                          pictures.images[row], "row " + std::to_string(row));
    }
    expect_same_picture(prepare_sprite(visitor_asset.png, 48, visitor_asset.glow_colour),
                        pictures.visitor, "visitor");
  }
}

}  // namespace
