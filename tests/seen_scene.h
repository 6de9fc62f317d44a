// A mark on the window's scene that tells the tests of the frame driver whether it
// still has the scene they saw or has built another in its place.
#pragma once

#include <cstdint>

#include "app/window_scene.h"

// Marks the scene as seen and returns the mark: its clock bits with bit 31 flipped.
// Nothing is drawn from the clock bits, and every build sets them. A build for a new size
// takes the wall clock's bits, whose bit 31 is that of the seconds since 1970 (the
// nanoseconds they are mixed with stay below 2^30), which changes once in 68 years: it
// cannot give the mark. The next night's build adds an odd constant to the bits, so it
// cannot either.
inline std::uint32_t mark_as_seen(WindowScene& window_scene) {
  window_scene.clock_bits ^= 0x8000'0000u;
  return window_scene.clock_bits;
}
