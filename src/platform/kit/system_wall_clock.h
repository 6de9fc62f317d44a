// The wall clock that seeds the scenes, from the standard library (every backend).
#pragma once

#include <chrono>
#include <cstdint>

#include "app/shell.h"

class SystemWallClock : public WallClock {
 public:
  std::int64_t since_epoch_ns() override {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
};
