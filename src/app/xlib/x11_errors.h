// Xlib has one error handler for the whole process, and its default ends the process.
// Errors on the connections this backend opens are expected and harmless (the daemon
// may destroy its window at any moment, and drawing into it fails until the destruction
// is reported), so they are counted instead; errors on any other connection (SDL's) go
// to the handler that was there before.
#pragma once

#include <X11/Xlib.h>

// From now on errors on `display` are counted, whichever thread reads them.
void count_errors_on(Display* display);
// Before the display is closed.
void stop_counting_errors_on(Display* display);
// Errors counted so far, on all the counted connections.
unsigned long x_error_count();
