// The frame driver: paces frames on deadlines one DEADLINE_STEP_NS apart and runs one
// frame per redraw (size check, scene rebuild, surface resize, clock, advance, render,
// present). handle_event calls it for idle turns and redraws.
#pragma once

#include "app/app_state.h"
#include "app/shell.h"

// The next frame is due now: the first one, and the first after the window could not be
// seen. (With advance_deadline, the only places the deadline is set.)
void make_frame_due_now(AppState& state, MonotonicClock& clock);
// The idle check: asks for a redraw once the deadline has come, and in every case has
// the loop sleep until the deadline.
void request_due_frame(AppState& state, Shell& shell, MonotonicClock& clock);
// One frame. A client of no width or height, a size the presenter refuses or a buffer
// that is not width * height words draws and presents nothing.
void draw_frame(AppState& state, Shell& shell, MonotonicClock& clock);
// After every redraw, whatever draw_frame did: the next deadline one step on, or one step
// from now once the schedule has fallen behind.
void advance_deadline(AppState& state, MonotonicClock& clock);
