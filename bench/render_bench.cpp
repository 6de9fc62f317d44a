// Whole-frame rendering on a scene well into its run, sky refreshes included as they
// fall: in bands on every thread of the pool where the frame's size makes them pay
// (banding_by_size, as the still tool draws), on one thread, on the AVX2 path that most
// laptops take (in bands and on one thread), and on the scalar path that is the rule;
// frames always cut into bands, at sizes around the point where bands begin to pay; and
// frames one interval apart, as the running program draws them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "base/instruction_set.h"
#include "bench_pool.h"
#include "raster/render_frame.h"
#include "warm_scene.h"

namespace {

// Draws on the banding's instruction set.
void render_frames(benchmark::State& state, const FrameBanding& banding) {
  WarmScene warm(static_cast<std::uint32_t>(state.range(0)),
                 static_cast<std::uint32_t>(state.range(1)), banding.instruction_set);
  for (auto _ : state) {
    const float t = warm.advance();
    render_frame(warm.frame(), warm.scene, warm.pictures, warm.sky, t, banding);
    benchmark::DoNotOptimize(warm.pixels.data());
    benchmark::ClobberMemory();
  }
}

void BM_RenderFrame(benchmark::State& state) {
  render_frames(state, banding_by_size(bench_pool(), fastest_instruction_set()));
}
BENCHMARK(BM_RenderFrame)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Args({7680, 4320})
    ->Unit(benchmark::kMillisecond);

void BM_RenderFrameOneThread(benchmark::State& state) {
  render_frames(state, {.instruction_set = fastest_instruction_set()});
}
// The smaller sizes are for setting beside BM_RenderFrameInBands.
BENCHMARK(BM_RenderFrameOneThread)
    ->Args({640, 360})
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Args({2560, 1440})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);

// As the running program draws at 60 frames per second: a frame, then a sleep until the
// next one, in which other work takes the processor and its caches. What it costs beyond
// BM_RenderFrameOneThread of the same size is what a frame costs the running program
// beyond its operations: a cache refilled from memory, a processor woken.
void BM_RenderFramePaced(benchmark::State& state) {
  WarmScene warm(static_cast<std::uint32_t>(state.range(0)),
                 static_cast<std::uint32_t>(state.range(1)), fastest_instruction_set());
  for (auto _ : state) {
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::milliseconds(12));
    const float t = warm.advance();
    state.ResumeTiming();
    render_frame(warm.frame(), warm.scene, warm.pictures, warm.sky, t,
                 {.instruction_set = fastest_instruction_set()});
    benchmark::DoNotOptimize(warm.pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RenderFramePaced)->Args({1920, 1080})->Unit(benchmark::kMillisecond);

void BM_RenderFrameAvx2(benchmark::State& state) {
  if (!instruction_set_runs(InstructionSet::Avx2)) {
    state.SkipWithError("the processor has no AVX2");
    return;
  }
  render_frames(state, banding_by_size(bench_pool(), InstructionSet::Avx2));
}
BENCHMARK(BM_RenderFrameAvx2)->Args({3840, 2160})->Unit(benchmark::kMillisecond);

// One thread on the AVX2 loops, to set beside BM_RenderFrameOneThread on a processor
// with AVX-512.
void BM_RenderFrameOneThreadAvx2(benchmark::State& state) {
  if (!instruction_set_runs(InstructionSet::Avx2)) {
    state.SkipWithError("the processor has no AVX2");
    return;
  }
  render_frames(state, {.instruction_set = InstructionSet::Avx2});
}
BENCHMARK(BM_RenderFrameOneThreadAvx2)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);

void BM_RenderFrameScalar(benchmark::State& state) {
  render_frames(state, {.instruction_set = InstructionSet::Scalar});
}
BENCHMARK(BM_RenderFrameScalar)->Args({1920, 1080})->Unit(benchmark::kMillisecond);

// Bands at every size: set beside BM_RenderFrameOneThread of the same size, where the
// bands' time falls below the one thread's is where they start to pay.
void BM_RenderFrameInBands(benchmark::State& state) {
  FrameBanding banding = banding_by_size(bench_pool(), fastest_instruction_set());
  banding.min_banded_pixels = 0;
  render_frames(state, banding);
}
BENCHMARK(BM_RenderFrameInBands)
    ->Args({640, 360})
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Args({2560, 1440})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);

}  // namespace
