// The monotonic clock for the frame clock and deadlines, from the standard library
// (both Linux backends).
#pragma once

#include <chrono>
#include <cstdint>

#include "app/shell.h"

class SteadyClock : public MonotonicClock {
 public:
  std::int64_t now_ns() override {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};
