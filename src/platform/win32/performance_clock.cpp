// The performance counter as a MonotonicClock.
#include "platform/win32/performance_clock.h"

#include <windows.h>

namespace {
constexpr std::int64_t NS_PER_SECOND = 1'000'000'000;
}

std::int64_t counter_to_ns(std::int64_t counts, std::int64_t counts_per_second) {
  const std::int64_t whole_seconds = counts / counts_per_second;
  const std::int64_t remainder_counts = counts % counts_per_second;
  return whole_seconds * NS_PER_SECOND + remainder_counts * NS_PER_SECOND / counts_per_second;
}

PerformanceClock::PerformanceClock() {
  // Never fails on Windows XP or later; the frequency is fixed at boot.
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  if (frequency.QuadPart > 0) counts_per_second_ = frequency.QuadPart;
}

std::int64_t PerformanceClock::now_ns() {
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return counter_to_ns(counter.QuadPart, counts_per_second_);
}
