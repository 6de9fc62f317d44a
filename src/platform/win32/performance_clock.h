// The monotonic clock on Windows: the performance counter in nanoseconds.
#pragma once

#include <cstdint>

#include "app/shell.h"

class PerformanceClock final : public MonotonicClock {
 public:
  PerformanceClock();
  std::int64_t now_ns() override;

 private:
  std::int64_t counts_per_second_ = 1;
};

// Converts a counter reading to nanoseconds. Whole seconds and the remainder are
// scaled separately: multiplying the whole count by 10^9 first would overflow after
// about 15 minutes of uptime at a 10 MHz counter, this only after 292 years (for any
// counter frequency below 9.2 GHz).
std::int64_t counter_to_ns(std::int64_t counts, std::int64_t counts_per_second);
