// The program's correctly rounded sine and cosine beside the C library's float ones,
// over angles like those of an hour-long run (a rate times seconds plus a phase).
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>

#include "base/sine_cosine.h"
#include "scene/xorshift32.h"

namespace {

using Angles = std::array<float, 1024>;

Angles spread_angles() {
  Angles angles{};
  XorShift32 random = XorShift32::from_raw_seed(2024);
  for (float& angle : angles) angle = random.next_in_span(-200.0f, 4000.0f);
  return angles;
}

template <typename Function>
void run(benchmark::State& state, Function function) {
  const Angles angles = spread_angles();
  for (auto _ : state) {
    float sum = 0.0f;
    for (float angle : angles) sum += function(angle);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * angles.size()));
}

void BM_Sine(benchmark::State& state) {
  run(state, [](float angle) { return sine(angle); });
}
void BM_Cosine(benchmark::State& state) {
  run(state, [](float angle) { return cosine(angle); });
}
void BM_SineLibrary(benchmark::State& state) {
  run(state, [](float angle) { return std::sin(angle); });
}
void BM_CosineLibrary(benchmark::State& state) {
  run(state, [](float angle) { return std::cos(angle); });
}
BENCHMARK(BM_Sine);
BENCHMARK(BM_SineLibrary);
BENCHMARK(BM_Cosine);
BENCHMARK(BM_CosineLibrary);

}  // namespace
