// Runs the screensaver's full-screen window on SDL2 until an exit is requested.
#pragma once

// Returns the exit status, as the table of endings says for the Linux screensaver
// (run_ending.h): without a display, or when memory runs out, it ends quietly with 0;
// only a picture built into the program that does not decode prints its one line and
// returns 1.
int run_screensaver();
