// The frame driver: paces frames on deadlines one DEADLINE_STEP_NS apart and draws each
// frame as it falls due (size check, scene rebuild, surface resize, clock, advance,
// render, present). handle_event calls it for the loop's idle check and for the redraws
// the system asks for.
#pragma once

#include "app/app_state.h"
#include "app/shell.h"

// The next frame is due now: the first one, and the first after the window could not be
// seen. (With draw_due_frame and redraw, the only places the deadline is set.)
void make_frame_due_now(AppState& state, MonotonicClock& clock);
// The idle check, once per turn of the loop after its messages: draws the frame that is
// due, if one is, and has the loop sleep until the next deadline (at once if that has
// passed too), or until the next event while no one can see the window.
void draw_due_frame(AppState& state, Shell& shell, MonotonicClock& clock);
// A redraw the system asks for: the frame drawn now, and the next deadline one step on.
void redraw(AppState& state, Shell& shell, MonotonicClock& clock);
