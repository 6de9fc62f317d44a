// Where a frame's time goes: each frame is drawn whole, in the renderer's order on one
// thread (every layer into a band of rows before the next band), and only the chosen
// layer's share is timed (sky = refresh and enlargement; shadows and sprites = the
// drifters' two passes; visitor and sparkles together); back to back, and one interval
// apart as the running program draws them.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <thread>

#include "base/instruction_set.h"
#include "raster/glows.h"
#include "raster/render_frame.h"
#include "raster/sky.h"
#include "raster/sparkles.h"
#include "raster/sprite_drawing.h"
#include "raster/stars.h"
#include "warm_scene.h"

namespace {

enum Layer : std::size_t { Sky, Glows, Stars, Shadows, Sprites, VisitorAndSparkles, LayerCount };

constexpr std::array<const char*, LayerCount> LAYER_NAMES = {
    "sky", "glows", "stars", "shadows", "sprites", "visitor+sparkles"};

using Clock = std::chrono::steady_clock;

// Draws one frame as render_frame does on one thread, band by band, adding each layer's
// time in every band to its slot.
void draw_timed(WarmScene& warm, float t, InstructionSet set,
                std::array<double, LayerCount>& seconds) {
  const auto lap = [&seconds](Layer layer, Clock::time_point& since) {
    const Clock::time_point now = Clock::now();
    seconds[layer] += std::chrono::duration<double>(now - since).count();
    since = now;
  };
  const Scene& scene = warm.scene;
  const ScenePictures& pictures = warm.pictures;
  const FrameBuffer frame = warm.frame();
  Clock::time_point since = Clock::now();
  refresh_sky(warm.sky, scene, t, set);
  lap(Sky, since);
  for (std::uint64_t first = 0; first < frame.height; first += ONE_THREAD_BAND_ROWS) {
    const RowBand rows{static_cast<std::int64_t>(first),
                       static_cast<std::int64_t>(first + ONE_THREAD_BAND_ROWS)};
    upscale_sky(warm.sky, frame, rows);
    lap(Sky, since);
    draw_glows(frame, scene, t, set, rows);
    lap(Glows, since);
    draw_stars(frame, scene, t, rows);
    lap(Stars, since);
    for (const Drifter& drifter : scene.drifters) {
      const SpriteImage& image = pictures.images[static_cast<std::size_t>(drifter.kind)];
      const float k = (drifter.size * drifter.pulse) / image.content_width;
      draw_sprite_pass(frame, image, 8.0f * scene.scale + drifter.x,
                       scene.scale * 12.0f + drifter.y, k, drifter.angle, SpritePass::Shadow, set,
                       rows);
      lap(Shadows, since);
      draw_sprite_pass(frame, image, drifter.x, drifter.y, k, drifter.angle, SpritePass::Sprite,
                       set, rows);
      lap(Sprites, since);
    }
    if (scene.visitor) {
      draw_sprite(frame, pictures.visitor_image, *scene.visitor, scene.scale, set, rows);
    }
    draw_sparkles(frame, scene, t, rows);
    lap(VisitorAndSparkles, since);
  }
}

// Draws frame after frame on the set, each after a sleep of `pause` when it is above zero,
// and times the chosen layer of each.
void time_layer(benchmark::State& state, InstructionSet set, std::chrono::milliseconds pause) {
  const auto layer = static_cast<std::size_t>(state.range(0));
  WarmScene warm(static_cast<std::uint32_t>(state.range(1)),
                 static_cast<std::uint32_t>(state.range(2)), set);
  for (auto _ : state) {
    if (pause.count() > 0) std::this_thread::sleep_for(pause);
    std::array<double, LayerCount> seconds{};
    draw_timed(warm, warm.advance(), set, seconds);
    benchmark::DoNotOptimize(warm.pixels.data());
    benchmark::ClobberMemory();
    state.SetIterationTime(seconds[layer]);
  }
  state.SetLabel(LAYER_NAMES[layer]);
}

void BM_RenderLayer(benchmark::State& state) {
  time_layer(state, fastest_instruction_set(), std::chrono::milliseconds(0));
}
BENCHMARK(BM_RenderLayer)
    ->ArgsProduct({{Sky, Glows, Stars, Shadows, Sprites, VisitorAndSparkles}, {1920}, {1080}})
    ->ArgsProduct({{Sky, Glows, Stars, Shadows, Sprites, VisitorAndSparkles}, {3840}, {2160}})
    ->UseManualTime()
    // A fixed count: the smaller layers would otherwise need thousands of whole frames
    // to fill the minimum measuring time.
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

// Each layer of a frame drawn 12 ms after the last, as BM_RenderFramePaced draws them:
// set beside BM_RenderLayer, what each layer loses to the pause (its part of the frame
// and of the pictures gone from the caches, the processor woken).
void BM_RenderLayerPaced(benchmark::State& state) {
  time_layer(state, fastest_instruction_set(), std::chrono::milliseconds(12));
}
BENCHMARK(BM_RenderLayerPaced)
    ->ArgsProduct({{Sky, Glows, Stars, Shadows, Sprites, VisitorAndSparkles}, {1920}, {1080}})
    ->UseManualTime()
    // Fewer frames than back to back: each takes an interval of sleep.
    ->Iterations(150)
    ->Unit(benchmark::kMillisecond);

// The layers on the AVX2 loops, to set beside BM_RenderLayer on a processor with AVX-512:
// where the 16-lane loops are no faster, the 8-lane ones would serve it as well.
void BM_RenderLayerAvx2(benchmark::State& state) {
  if (!instruction_set_runs(InstructionSet::Avx2)) {
    state.SkipWithError("the processor has no AVX2");
    return;
  }
  time_layer(state, InstructionSet::Avx2, std::chrono::milliseconds(0));
}
BENCHMARK(BM_RenderLayerAvx2)
    ->ArgsProduct({{Sky, Glows, Stars, Shadows, Sprites, VisitorAndSparkles}, {1920}, {1080}})
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

}  // namespace
