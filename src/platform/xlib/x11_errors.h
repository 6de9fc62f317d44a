// Xlib has one error handler for the whole process, and its default ends the process.
// Errors on the connections this program opens are expected and harmless (the daemon
// may destroy its window at any moment, and drawing into it fails until the destruction
// is reported), so they are counted instead, for each connection on its own; errors on
// any other connection (SDL's) go to the handler that was there before. A connection
// lost altogether (the server killed or gone) ends the program as the table of endings
// says.
#pragma once

#include <X11/Xlib.h>

#include "launch/run_ending.h"

// From now on errors on `display` are counted, whichever thread reads them; at most two
// connections at once (the shell's and its presenter's).
void count_errors_on(Display* display);
// Before the display is closed.
void stop_counting_errors_on(Display* display);
// Errors counted on `display` so far.
unsigned long x_error_count(Display* display);

// From now on a lost connection to the X server, on any thread and any connection (SDL's
// too), ends `program` at once as its ConnectionLost ending says (Xlib's own handler
// would print and end it with status 1). The end is immediate, without the destructors
// of statics, which other threads (the presenter's, the drawing pool's) may still be
// using. The first call's program holds for the rest of the process.
void end_on_lost_connection(Program program);
