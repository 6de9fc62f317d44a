// Runs the screensaver's full-screen window on SDL2 until an exit is requested.
#pragma once

#include "app/window_presenter.h"

// Never fails loudly: without a display, or when memory runs out, it simply returns.
// x11_presenter: the presenter for SDL's window where SDL runs on X11.
void run_screensaver(X11PresenterMaker x11_presenter);
