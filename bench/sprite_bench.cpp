// Sprite preparation against its floor: decoding the nine embedded pictures alone,
// then the nine preparations of one scene build for a window of the given height.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "sprites/decode_png.h"
#include "sprites/prepare_sprite.h"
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
void BM_PreparePictures(benchmark::State& state) {
  const auto window_height = static_cast<float>(state.range(0));
  const auto sprite_size =
      static_cast<std::uint32_t>(std::max(std::round(220.0f * (window_height / 1080.0f)), 96.0f));
  const auto visitor_size = static_cast<std::uint32_t>(
      std::max(std::round(static_cast<float>(sprite_size) * 0.45f), 48.0f));
  // As in the program: the scratch lives from one build to the next, and the pictures of
  // the scene being replaced are still held while the new ones are prepared.
  SpriteScratch scratch;
  std::array<SpriteImage, 9> shown;
  for (auto _ : state) {
    std::array<SpriteImage, 9> images;
    for (std::size_t row = 0; row < sprite_table.size(); ++row) {
      images[row] = prepare_sprite(sprite_table[row].png, sprite_size,
                                   sprite_table[row].glow_colour, scratch);
    }
    images[8] = prepare_sprite(visitor_asset.png, visitor_size, visitor_asset.glow_colour, scratch);
    benchmark::DoNotOptimize(images.data());
    shown = std::move(images);
  }
}
BENCHMARK(BM_PreparePictures)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond);

}  // namespace
