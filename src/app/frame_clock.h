// The frame clock's one conversion from a monotonic duration to single-precision
// seconds, the ideal 60 Hz clock that the tools and benchmarks step through, and the
// sleep of the Linux loops until a deadline.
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

// How long a loop sleeps for a deadline: whole milliseconds, rounded up so that the loop
// never wakes before the deadline and turns round without work, 0 for a deadline already
// past, and at most a second.
int wait_milliseconds_until(std::int64_t deadline_ns, std::int64_t now_ns);

// Frame i (0-based) of a clock that ticks exactly every DEADLINE_STEP_NS.
FrameTime ideal_frame_time(std::uint64_t frame_index);
