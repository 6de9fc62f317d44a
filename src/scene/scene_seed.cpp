// The scene seed from the window size and clock bits.
#include "scene/scene_seed.h"

std::uint32_t clock_bits_since_epoch(std::chrono::nanoseconds since_epoch) {
  if (since_epoch < std::chrono::nanoseconds::zero()) return PRE_EPOCH_CLOCK_BITS;
  const auto whole_seconds = std::chrono::floor<std::chrono::seconds>(since_epoch);
  const auto sub_second_ns = (since_epoch - whole_seconds).count();
  // The seconds keep their low 32 bits; the nanoseconds, below 10^9, fit whole. 1.5 s gives 1 XOR
  // 500000000 = 500000001.
  return static_cast<std::uint32_t>(whole_seconds.count()) ^
         static_cast<std::uint32_t>(sub_second_ns);
}

std::uint32_t raw_scene_seed(std::uint32_t width, std::uint32_t height, std::uint32_t clock_bits) {
  // With clock bits 0, 1920 x 1080 gives 491520 XOR 1080 = 492600.
  return (width << 8) ^ height ^ clock_bits;
}

std::uint32_t next_night_clock_bits(std::uint32_t clock_bits) {
  // Unsigned addition wraps modulo 2^32.
  return clock_bits + 0x9E3779B9u;
}
