// The full-screen screensaver on SDL2: SDL set up for a screensaver, then the run.
#include "app/sdl/screensaver.h"

#include <SDL.h>

#include <cstdio>

#include "app/app_run.h"
#include "app/sdl/sdl_shell.h"
#include "app/steady_clock.h"

int run_screensaver() {
  // Without this SDL draws the window surface through a software renderer's texture,
  // which costs most of a core under X11.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A screensaver must leave the system's own blanking and power saving alone.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // X11 only (XWayland included): without a display SDL would otherwise settle on its
  // offscreen driver and run unseen forever, and its Wayland driver prints to the
  // standard error stream when it finds no session.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 0;
  std::exception_ptr failure;
  {
    SdlShell shell;
    SteadyClock clock;
    // Whatever else ended the run (a client too large to build a scene or a buffer for,
    // say), it ends quietly, with no message over the desktop.
    failure = run_app(shell, clock, hardware_thread_count());
  }
  SDL_Quit();
  return exit_status_after(failure, stderr);
}
