// The global allocator as the test programs that watch memory replace it (linked in from
// replaced_allocator.cpp): it counts allocations and the bytes held, and can fail an
// allocation on request, as a machine out of memory would.
#pragma once

#include <atomic>
#include <cstdint>

// Allocations made so far, on any thread.
extern std::atomic<std::uint64_t> allocations_made;
// The bytes the C library holds for the program's live allocations.
extern std::atomic<std::int64_t> live_bytes;
// Counts down with every allocation; the one that finds it at zero throws
// std::bad_alloc. Negative: none fails.
extern std::atomic<long long> allocations_before_failure;
