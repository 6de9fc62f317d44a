// The frame clock's one conversion from a monotonic duration to single-precision
// seconds, its nights, and the ideal 60 Hz clock that the tools and benchmarks step
// through.
#pragma once

#include <cstdint>

// Whole seconds and the leftover nanoseconds are converted separately and then
// added, so long runs keep their sub-second precision as far as a single allows.
// Negative durations give 0.
float duration_to_seconds(std::int64_t duration_ns);

inline constexpr std::int64_t DEADLINE_STEP_NS = 16'667'000;
inline constexpr float MAX_DT = 0.1f;

// The longest the frame clock runs before the run starts a new night: a new scene for
// the same size, with its clock at 0 again, as on the first frame. The bobbing, pulsing,
// twinkling and the sky's wander are functions of t, so they can only move by whole
// steps of the single that holds t. Below 2^16 s (18 h 12 min) that step is at most
// 2^-8 s (3.9 ms), so successive frames' t lie 15.6 or 19.5 ms apart where they should
// lie 16.7 ms apart: about as uneven as the frames' own timing on a busy machine. From
// 2^16 s on it is 7.8 ms (steps of 15.6 and 23.4 ms), from 2^18 s 31 ms (steps of 0 and
// 31 ms: the motion judders visibly), and it doubles with every doubling of the uptime.
// So the night ends just where the next doubling would start, and the first 18 hours of
// a run are drawn exactly as before.
inline constexpr float NIGHT_LENGTH_S = 65536.0f;

// A frame whose frame clock reads t (on its old scene) starts a new night instead.
inline bool night_is_over(float t) {
  return t >= NIGHT_LENGTH_S;
}

struct FrameTime {
  float t = 0.0f;
  float dt = 0.0f;
};

// Frame i (0-based) of a clock that ticks exactly every DEADLINE_STEP_NS, within one
// night: the clock of a run's first night, or of any later night counted from its own
// first frame.
FrameTime ideal_frame_time(std::uint64_t frame_index);

// How many frames a night of the ideal clock has: the index of the first frame whose t
// reaches NIGHT_LENGTH_S, which is the next night's frame 0 (3 932 082 frames, 18 h 12
// min 16 s).
std::uint64_t ideal_night_frames();
