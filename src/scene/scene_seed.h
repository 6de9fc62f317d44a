// The raw seed of a scene: the window size mixed with clock bits, in the running
// program those of the UTC wall clock, so that every scene differs from the last even at
// the same size.
#pragma once

#include <chrono>
#include <cstdint>

// Stands in for the clock when it reads before 1970.
inline constexpr std::uint32_t PRE_EPOCH_CLOCK_BITS = 0x5EED;

// Low 32 bits of the whole seconds since 1970-01-01 00:00:00 UTC XOR the sub-second
// nanoseconds; PRE_EPOCH_CLOCK_BITS for any moment before the epoch.
std::uint32_t clock_bits_since_epoch(std::chrono::nanoseconds since_epoch);

// (width << 8, kept to 32 bits) XOR height XOR clock_bits.
std::uint32_t raw_scene_seed(std::uint32_t width, std::uint32_t height, std::uint32_t clock_bits);

// The clock bits of the night that follows a scene built with clock_bits: one step of
// a Weyl sequence (adding the golden ratio's 32-bit fraction, which is odd), so that the
// scenes of one run's nights differ for 2^32 nights and all of them follow from the
// clock bits of its first, in the running program as in the tools.
std::uint32_t next_night_clock_bits(std::uint32_t clock_bits);
