// Sprite preparation against its floor: decoding the nine embedded pictures alone,
// then the nine preparations of one scene build for a window of the given height, on
// every hardware thread as the running program prepares them, and on one thread.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "base/instruction_set.h"
#include "bench_pool.h"
#include "scene/scene.h"
#include "sprites/decode_png.h"
#include "sprites/prepare_sprite.h"
#include "sprites/scene_pictures.h"
#include "sprites/sprite_asset.h"

namespace {

void BM_DecodePictures(benchmark::State& state) {
  for (auto _ : state) {
    for (const SpriteAsset& asset : sprite_table) {
      const DecodedPicture picture = decode_png(asset.png);
      benchmark::DoNotOptimize(picture.rgba.get());
    }
    const DecodedPicture visitor = decode_png(visitor_asset.png);
    benchmark::DoNotOptimize(visitor.rgba.get());
  }
}
BENCHMARK(BM_DecodePictures)->Unit(benchmark::kMillisecond);

// The sizes a scene of the window's height asks for.
void prepare_pictures(benchmark::State& state, WorkerPool* pool) {
  const PictureSizes sizes = picture_sizes_for_height(static_cast<std::uint32_t>(state.range(0)));
  // As in the program: the scratches live from one build to the next, and the pictures
  // of the scene being replaced are still held while the new ones are prepared.
  std::vector<SpriteScratch> scratches(pool != nullptr ? picture_threads(*pool) : 1);
  ScenePictures shown;
  for (auto _ : state) {
    ScenePictures pictures = prepare_scene_pictures(
        sizes.sprite, sizes.visitor,
        PictureWorkers{
            .pool = pool, .scratches = scratches, .instruction_set = fastest_instruction_set()});
    benchmark::DoNotOptimize(pictures.images.data());
    shown = std::move(pictures);
  }
}

void BM_PreparePictures(benchmark::State& state) {
  prepare_pictures(state, &bench_pool());
}
BENCHMARK(BM_PreparePictures)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond);

void BM_PreparePicturesOneThread(benchmark::State& state) {
  prepare_pictures(state, nullptr);
}
BENCHMARK(BM_PreparePicturesOneThread)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond);

}  // namespace
