// Spans of random draws that construction and the visitor's entry share.
#pragma once

// 2π rounded to single: phases lie in [0, 2π).
inline constexpr float PHASE_SPAN = 6.2831855f;
// The single just above 2.8 rather than the one nearest to it, so that pulse rates
// reach up to 4.4.
inline constexpr float PULSE_RATE_SPAN = 2.8000002f;
