// Runs the screensaver's full-screen window on SDL2 until an exit is requested.
#pragma once

#include "app/window_presenter.h"

// Returns the exit status. Never fails loudly: without a display, or when memory runs
// out, it simply returns 0; only a picture built into the program that does not decode
// prints its one line and returns 1.
// x11_presenter: the presenter for SDL's window where SDL runs on X11.
int run_screensaver(X11PresenterMaker x11_presenter);
