// Whole-frame rendering at 1080p and 2160p on a scene well into its run, sky refreshes
// included as they fall; on the fastest path the processor has, and on the scalar path
// that is the rule.
#include <benchmark/benchmark.h>

#include "base/instruction_set.h"
#include "raster/render_frame.h"
#include "warm_scene.h"

namespace {

void render_frames(benchmark::State& state) {
  WarmScene warm(static_cast<std::uint32_t>(state.range(0)),
                 static_cast<std::uint32_t>(state.range(1)));
  for (auto _ : state) {
    const float t = warm.advance();
    render_frame(warm.frame, warm.scene, t);
    benchmark::DoNotOptimize(warm.pixels.data());
    benchmark::ClobberMemory();
  }
}
void BM_RenderFrame(benchmark::State& state) {
  select_instruction_set(fastest_instruction_set());
  render_frames(state);
}
BENCHMARK(BM_RenderFrame)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

void BM_RenderFrameScalar(benchmark::State& state) {
  select_instruction_set(InstructionSet::Scalar);
  render_frames(state);
  select_instruction_set(fastest_instruction_set());
}
BENCHMARK(BM_RenderFrameScalar)->Args({1920, 1080})->Unit(benchmark::kMillisecond);

}  // namespace
