// The floor that frame rendering is measured against: one memcpy of a whole frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void BM_FrameCopy(benchmark::State& state) {
  const auto words = static_cast<std::size_t>(state.range(0) * state.range(1));
  std::vector<std::uint32_t> source(words, 0x00ffb3d9u);
  std::vector<std::uint32_t> target(words, 0u);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), words * sizeof(std::uint32_t));
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameCopy)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

}  // namespace
