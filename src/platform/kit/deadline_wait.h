// How long the Linux event loops sleep for a frame deadline: to the nanosecond where
// they wait on their X connection themselves, in whole milliseconds where the wait is
// SDL's.
#pragma once

#include <time.h>

#include <cstdint>

// remaining_ns in whole milliseconds, rounded up so that the loop never wakes before the
// deadline and turns round without work, 0 for a deadline already past, and at most a
// second.
int wait_milliseconds(std::int64_t remaining_ns);

// remaining_ns as the time a nanosecond wait (ppoll) sleeps: 0 for a deadline already
// past, and at most a second, as above.
timespec wait_timespec(std::int64_t remaining_ns);
