// The full-screen screensaver on SDL2: SDL set up for a screensaver, then the run.
#include "platform/sdl/screensaver.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app_run.h"
#include "base/usable_cpus.h"
#include "launch/run_ending.h"
#include "platform/kit/steady_clock.h"
#include "platform/sdl/sdl_shell.h"

namespace {

// SDL connects to the session's message bus as it starts, whatever it is asked to do.
// Where no session bus is known (neither named in the environment nor at its usual
// place under XDG_RUNTIME_DIR), the bus library would start a new bus daemon for the
// display just for this, which holds up the first frame by tens of milliseconds and
// outlives the program. The screensaver uses nothing on the bus (no text input, and it
// leaves the system's screensaver alone), so there it names no bus instead: an address
// of a kind the library does not know, which it refuses at once.
void keep_sdl_from_starting_a_session_bus() {
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) return;
  if (const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR")) {
    struct stat bus {};
    if (stat((std::string(runtime_dir) + "/bus").c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode)) {
      return;
    }
  }
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

// SDL opens an X input method as it starts, and Xlib's own input method reads the
// locale's whole compose table (thousands of lines) to do it: about 15 ms of work before
// the first frame can come. The screensaver reads no text (the first key press ends it),
// so Xlib is given an empty table instead.
void keep_xlib_from_reading_a_compose_table() {
  setenv("XCOMPOSEFILE", "/dev/null", 1);
}

}  // namespace

int run_screensaver() {
  keep_sdl_from_starting_a_session_bus();
  keep_xlib_from_reading_a_compose_table();
  // Without this SDL draws the window surface through a software renderer's texture,
  // which costs most of a core under X11.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A screensaver must leave the system's own blanking and power saving alone.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // X11 only (XWayland included): without a display SDL would otherwise settle on its
  // offscreen driver and run unseen forever, and its Wayland driver prints to the
  // standard error stream when it finds no session.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    return end_run(Program::LinuxScreensaver, RunEnding::NoDisplay, SDL_GetError(), stderr);
  }
  std::exception_ptr failure;
  {
    SdlShell shell;
    SteadyClock clock;
    failure = run_app(shell, clock, usable_cpu_count());
  }
  SDL_Quit();
  return end_run_after(Program::LinuxScreensaver, failure, stderr);
}
