// How evenly the frame clock's t steps within a night: frames one deadline apart have
// t's that lie the deadline step apart, give or take one step of the single that holds
// t, which below NIGHT_LENGTH_S (2^16 s) is at most 2^-8 s. Past 2^16 s the steps of t
// would be 15.6 and 23.4 ms, and the tolerance is exceeded.
#pragma once

#include <cmath>

inline constexpr float DEADLINE_STEP_S = 0.016667f;
inline constexpr float T_STEP_TOLERANCE_S = 1.0f / 256.0f;

inline bool step_is_even(float from_t, float to_t) {
  return std::fabs((to_t - from_t) - DEADLINE_STEP_S) <= T_STEP_TOLERANCE_S;
}
