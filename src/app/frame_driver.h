// The frame driver: paces frames on deadlines one DEADLINE_STEP_NS apart and draws each
// frame as it falls due (size check, scene rebuild, surface resize, clock, advance,
// render, present). handle_event calls it for the loop's idle check and for the redraws
// the system asks for.
#pragma once

#include <cstdint>
#include <optional>

#include "app/app_state.h"
#include "app/shell.h"

// The next frame is due now: the first one, and the first after the window could not be
// seen. (With draw_due_frame and redraw, the only places the deadline is set.)
void make_frame_due_now(AppState& state, MonotonicClock& clock);
// The idle check, once per turn of the loop after its messages: draws the frame that is
// due, if one is.
void draw_due_frame(AppState& state, Shell& shell, MonotonicClock& clock);

// How the loop sleeps after the idle check.
struct LoopWait {
  // No timer wakes it: nothing is drawn until the platform's next event.
  bool until_next_event = false;
  // Otherwise until this monotonic time (not at all once it has passed); absent: not at
  // all, since no frame is scheduled yet.
  std::optional<std::int64_t> deadline_ns;
};
// What the state leaves after the idle check: until the next event while no one can see
// the window, else until the next frame's deadline. Read from the state, so that the
// frame driver's deadline is the one place it comes from.
LoopWait loop_wait(const AppState& state);
// A redraw the system asks for: the frame drawn now, and the next deadline one step on.
void redraw(AppState& state, Shell& shell, MonotonicClock& clock);
