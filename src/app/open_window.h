// Opening the window (open_window.cpp), at start-up.
#pragma once

#include "app/app_state.h"
#include "app/shell.h"

// Starts the first scene's pictures where the shell can tell the size, then creates the
// window and its presenter, which exist together from then on, with the first frame
// due at once; or neither of them, and an exit request. Nothing again once they exist.
void open_window(AppState& state, Shell& shell, MonotonicClock& clock);
