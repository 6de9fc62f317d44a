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
// scaled separately, so the product never overflows for any counter frequency below
// about 9.2 GHz, however long the system has been running.
std::int64_t counter_to_ns(std::int64_t counts, std::int64_t counts_per_second);
