// How long an event loop that waits in whole milliseconds sleeps for a frame deadline
// (both Linux backends).
#pragma once

#include <cstdint>

// remaining_ns in whole milliseconds, rounded up so that the loop never wakes before the
// deadline and turns round without work, 0 for a deadline already past, and at most a
// second.
int wait_milliseconds(std::int64_t remaining_ns);
