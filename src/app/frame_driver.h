// The frame driver: paces frames on deadlines one DEADLINE_STEP_NS apart and draws each
// frame as it falls due (size check, scene rebuild, surface resize, clock, advance,
// render, present). The loop's turn calls it for the idle check, and handle_event for the
// redraws the system asks for.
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

// How long the loop sleeps after the idle check, as the shell's wait takes it
// (LoopShell::wait_for_messages): none while no one can see the window, so that nothing
// but the platform's next event wakes it; else the time left until the next frame's
// deadline (0 or below: not at all). Read from the state, so that the frame driver's
// deadline is the one place the sleep comes from; the clock is read only for a deadline.
std::optional<std::int64_t> loop_wait(const AppState& state, MonotonicClock& clock);
// A redraw the system asks for: the frame drawn now, and the next deadline one step on.
void redraw(AppState& state, Shell& shell, MonotonicClock& clock);
