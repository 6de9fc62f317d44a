// The millisecond wait of the Linux event loops.
#include "app/deadline_wait.h"

#include <algorithm>

int wait_milliseconds(std::int64_t remaining_ns) {
  constexpr std::int64_t NS_PER_MS = 1'000'000;
  constexpr std::int64_t LONGEST_WAIT_MS = 1'000;
  const std::int64_t remaining_ms = (remaining_ns + NS_PER_MS - 1) / NS_PER_MS;
  return static_cast<int>(std::clamp<std::int64_t>(remaining_ms, 0, LONGEST_WAIT_MS));
}
