// Whole-frame rendering at 1080p and 2160p on a scene well into its run (frame 3400 of
// the ideal clock, drifters spread out), sky refreshes included as they fall; on the
// fastest path the processor has, and on the scalar path that is the rule.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "app/frame_clock.h"
#include "raster/render_frame.h"
#include "raster/render_path.h"
#include "scene/scene.h"

namespace {

constexpr std::uint64_t WARM_UP_FRAMES = 3400;

void render_frames(benchmark::State& state) {
  const auto width = static_cast<std::uint32_t>(state.range(0));
  const auto height = static_cast<std::uint32_t>(state.range(1));
  Scene scene = Scene::build_with_clock_bits(width, height, 0);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  const FrameBuffer frame{pixels, width, height};
  std::uint64_t index = 0;
  for (; index < WARM_UP_FRAMES; ++index) {
    const FrameTime time = ideal_frame_time(index);
    scene.advance(time.t, time.dt);
    // The sky layer only needs the refreshes that would have happened; rendering the
    // last few frames brings its stamp and cells to where a real run would have them.
    if (index + 15 >= WARM_UP_FRAMES) render_frame(frame, scene, time.t);
  }
  for (auto _ : state) {
    const FrameTime time = ideal_frame_time(index++);
    scene.advance(time.t, time.dt);
    render_frame(frame, scene, time.t);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
}
void BM_RenderFrame(benchmark::State& state) {
  select_render_path(fastest_render_path());
  render_frames(state);
}
BENCHMARK(BM_RenderFrame)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

void BM_RenderFrameScalar(benchmark::State& state) {
  select_render_path(RenderPath::Scalar);
  render_frames(state);
  select_render_path(fastest_render_path());
}
BENCHMARK(BM_RenderFrameScalar)->Args({1920, 1080})->Unit(benchmark::kMillisecond);

}  // namespace
