// The frame clock's one conversion from a monotonic duration to single-precision
// seconds, and the ideal 60 Hz clock that the tools and benchmarks step through.
#pragma once

#include <cstdint>

// Whole seconds and the leftover nanoseconds are converted separately and then
// added, so long runs keep their sub-second precision as far as a single allows.
// Negative durations give 0.
float duration_to_seconds(std::int64_t duration_ns);

inline constexpr std::int64_t DEADLINE_STEP_NS = 16'667'000;
inline constexpr float MAX_DT = 0.1f;

struct FrameTime {
  float t = 0.0f;
  float dt = 0.0f;
};

// Frame i (0-based) of a clock that ticks exactly every DEADLINE_STEP_NS.
FrameTime ideal_frame_time(std::uint64_t frame_index);
