// The scene's only source of randomness: Marsaglia's 32-bit xorshift (13, 17, 5).
// Every draw is exactly one step, so the order of draws decides which number feeds
// which field.
#pragma once

#include <cstdint>

struct XorShift32 {
  std::uint32_t state = 1;

  // Seeds from a raw scene seed; the state must never be zero.
  static XorShift32 from_raw_seed(std::uint32_t raw) {
    const std::uint32_t mixed = raw ^ 0x0CD15A11u;
    return XorShift32{mixed == 0 ? 0x9E3779B9u : mixed};
  }

  std::uint32_t next_u32() {
    std::uint32_t x = state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    state = x;
    return x;
  }

  // A fraction in [0, 1) on a grid of 2^-24.
  float next_unit() { return static_cast<float>(next_u32() >> 8) * 0x1p-24f; }

  // A number in [low, low + span): next_unit() * span + low, multiplication first, in
  // single precision.
  float next_in_span(float low, float span) { return next_unit() * span + low; }

  // Keeps the value's sign when the output is odd, negates it when even.
  float next_signed(float value) { return (next_u32() & 1u) != 0 ? value : -value; }

  std::uint32_t next_pick_of_four() { return next_u32() & 3u; }
};
