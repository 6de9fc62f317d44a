// The waits of the Linux event loops for a frame deadline.
#include "platform/kit/deadline_wait.h"

#include <algorithm>

namespace {
// Converts the nanoseconds left into a wait of zero to one second, so a loop with a later deadline
// wakes before it and has to wait again.
constexpr std::int64_t NS_PER_MS = 1'000'000;
constexpr std::int64_t NS_PER_S = 1'000'000'000;
constexpr std::int64_t LONGEST_WAIT_MS = 1'000;
}  // namespace

int wait_milliseconds(std::int64_t remaining_ns) {
  // The added term makes the truncating division round up: 1'000'001 ns gives 2.
  const std::int64_t remaining_ms = (remaining_ns + NS_PER_MS - 1) / NS_PER_MS;
  return static_cast<int>(std::clamp<std::int64_t>(remaining_ms, 0, LONGEST_WAIT_MS));
}

timespec wait_timespec(std::int64_t remaining_ns) {
  const std::int64_t wait_ns =
      std::clamp<std::int64_t>(remaining_ns, 0, LONGEST_WAIT_MS * NS_PER_MS);
  // One full second becomes {1, 0}, keeping tv_nsec below a billion as ppoll requires.
  return {static_cast<time_t>(wait_ns / NS_PER_S), static_cast<long>(wait_ns % NS_PER_S)};
}
