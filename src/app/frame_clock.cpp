// Frame clock conversions shared by the frame driver, the tools and the tests.
#include "app/frame_clock.h"

#include <algorithm>

// Converts nanosecond counts into float seconds, from which the ideal clock takes each frame's
// time and step, and into whole milliseconds for a loop's sleep.
float duration_to_seconds(std::int64_t duration_ns) {
  if (duration_ns <= 0) return 0.0f;
  const std::int64_t whole_seconds = duration_ns / 1'000'000'000;
  const std::int64_t nanoseconds = duration_ns % 1'000'000'000;
  return static_cast<float>(whole_seconds) + static_cast<float>(nanoseconds) / 1000000000.0f;
}

FrameTime ideal_frame_time(std::uint64_t frame_index) {
  const auto at = static_cast<std::int64_t>(frame_index) * DEADLINE_STEP_NS;
  FrameTime time;
  time.t = duration_to_seconds(at);
  // Frame 0 keeps a dt of 0, having no frame before it.
  if (frame_index > 0) time.dt = std::min(duration_to_seconds(DEADLINE_STEP_NS), MAX_DT);
  return time;
}

int wait_milliseconds_until(std::int64_t deadline_ns, std::int64_t now_ns) {
  constexpr std::int64_t ns_per_ms = 1'000'000;
  constexpr std::int64_t longest_ms = 1'000;
  // 16'667'000 ns left give 17 ms; a deadline already past gives zero or less.
  const std::int64_t remaining_ms = (deadline_ns - now_ns + ns_per_ms - 1) / ns_per_ms;
  return static_cast<int>(std::clamp<std::int64_t>(remaining_ms, 0, longest_ms));
}
