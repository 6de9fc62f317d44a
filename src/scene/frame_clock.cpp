// Frame clock conversions shared by the frame driver, the tools and the tests.
#include "scene/frame_clock.h"

#include <algorithm>

float duration_to_seconds(std::int64_t duration_ns) {
  if (duration_ns <= 0) return 0.0f;
  const std::int64_t whole_seconds = duration_ns / 1'000'000'000;
  const std::int64_t nanoseconds = duration_ns % 1'000'000'000;
  return static_cast<float>(whole_seconds) + static_cast<float>(nanoseconds) / 1000000000.0f;
}

FrameTime ideal_frame_time(std::uint64_t frame_index) {
  // Frame 60 falls at 1,000,020,000 ns, which splits into 1 s and 20,000 ns, giving a t of about
  // 1.00002.
  const auto at = static_cast<std::int64_t>(frame_index) * DEADLINE_STEP_NS;
  FrameTime time;
  time.t = duration_to_seconds(at);
  // Frame 0 keeps a dt of 0; later frames get about 0.016667, well under the cap.
  if (frame_index > 0) time.dt = std::min(duration_to_seconds(DEADLINE_STEP_NS), MAX_DT);
  return time;
}

std::uint64_t ideal_night_frames() {
  // Found from the conversion itself rather than written down, so that the tools' nights
  // fall on the very frames where the running program's would. The exact quotient lands
  // within a frame or two of it; t only grows with the index.
  constexpr auto night_ns = static_cast<std::int64_t>(NIGHT_LENGTH_S) * 1'000'000'000;
  std::uint64_t index = static_cast<std::uint64_t>(night_ns / DEADLINE_STEP_NS) - 2;
  while (!night_is_over(ideal_frame_time(index).t)) ++index;
  return index;
}
