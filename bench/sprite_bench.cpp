// Sprite preparation against its floor: decoding the nine embedded pictures alone,
// then the nine preparations of one scene build for a window of the given height, on
// every hardware thread as the running program prepares them, and on one thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "bench_pool.h"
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

// The sizes a scene asks for: 220 reference pixels scaled by height / 1080, at least
// 96, and the visitor at 0.45 of that, at least 48.
void prepare_pictures(benchmark::State& state, WorkerPool* pool) {
  const auto window_height = static_cast<float>(state.range(0));
  const auto sprite_size =
      static_cast<std::uint32_t>(std::max(std::round(220.0f * (window_height / 1080.0f)), 96.0f));
  const auto visitor_size = static_cast<std::uint32_t>(
      std::max(std::round(static_cast<float>(sprite_size) * 0.45f), 48.0f));
  // As in the program: the scratches live from one build to the next, and the pictures
  // of the scene being replaced are still held while the new ones are prepared.
  std::vector<SpriteScratch> scratches(
      pool != nullptr ? std::min<std::size_t>(pool->thread_count(), MAX_PICTURE_THREADS) : 1);
  std::array<SpriteImage, 8> shown;
  SpriteImage shown_visitor;
  for (auto _ : state) {
    std::array<SpriteImage, 8> images;
    SpriteImage visitor;
    prepare_scene_pictures(sprite_size, visitor_size, PictureWorkers{pool, scratches}, images,
                           visitor);
    benchmark::DoNotOptimize(images.data());
    shown = std::move(images);
    shown_visitor = std::move(visitor);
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
