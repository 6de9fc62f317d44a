// The event table (event_table.cpp): what each of the core's events does to the state,
// the exit rules among it.
#pragma once

#include "app/app_state.h"
#include "app/event.h"
#include "app/shell.h"

// Handles one event that the shell delivers (through EventDelivery, one at a time):
// opens the window at start-up, ends the run on the first sign of a user, draws the
// redraws the system asks for, and records whether the window can be seen.
void handle_event(AppState& state, const Event& event, Shell& shell, MonotonicClock& clock);
