// Runs the display-program mode: draws into the window that a screensaver daemon named
// until the window is destroyed or a signal asks the program to end.
#pragma once

#include "launch/display_program.h"

// target: a Window or RootWindow target. Returns the exit status, as the table of
// endings says for the display program (run_ending.h): 0 after SIGTERM, SIGINT, SIGHUP
// or the window's destruction, and after any failure inside the run but one; 2 when the
// display has no such window; 1 without a display or for a picture built into the
// program that does not decode. Each of these failures prints one line to the standard
// error stream.
int run_display_program(const DisplayProgramTarget& target);
