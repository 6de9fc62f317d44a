// Runs the screensaver's full-screen window on SDL2 until an exit is requested.
#pragma once

// Never fails loudly: without a display, or when memory runs out, it simply returns.
void run_screensaver();
