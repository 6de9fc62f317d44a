// The SDL2 loop playing the shell's part: it starts polling, and from the first idle
// check on each turn dispatches everything pending, reports that it is about to wait,
// runs a requested redraw, then sleeps until the frame deadline.
#include "app/sdl/event_loop.h"

#include <SDL.h>

#include <cstdint>

#include "app/app_state.h"
#include "app/deadline_wait.h"
#include "app/sdl/event_translation.h"
#include "app/sdl/sdl_shell.h"
#include "app/steady_clock.h"

namespace {

void dispatch(const SDL_Event& sdl_event, AppState& state, SdlShell& shell, SteadyClock& clock) {
  if (sdl_event.type == SDL_SYSWMEVENT) {
    if (const auto screen_event = shell.translate_system_event(sdl_event)) {
      handle_event(state, *screen_event, shell, clock);
    }
    return;
  }
  const TranslatedEvents translated = translate_event(sdl_event, shell.cursor_scale());
  for (std::size_t i = 0; i < translated.count; ++i) {
    handle_event(state, translated.events[i], shell, clock);
  }
}

void run_loop(AppState& state, SdlShell& shell, SteadyClock& clock) {
  handle_event(state, event_of(EventKind::StartUp), shell, clock);
  SDL_Event sdl_event;
  while (!shell.exit_requested()) {
    while (!shell.exit_requested() && SDL_PollEvent(&sdl_event) != 0) {
      dispatch(sdl_event, state, shell, clock);
    }
    if (const auto screen_event = shell.take_screen_event(clock.now_ns())) {
      handle_event(state, *screen_event, shell, clock);
    }
    if (shell.exit_requested()) break;
    handle_event(state, event_of(EventKind::AboutToWait), shell, clock);
    if (shell.take_redraw_request()) {
      handle_event(state, event_of(EventKind::RedrawRequested), shell, clock);
    }
    if (shell.exit_requested()) break;
    if (shell.waits_for_next_event()) {
      // No one can see the window: no timer, only the next event wakes the loop.
      if (SDL_WaitEvent(&sdl_event) != 0) dispatch(sdl_event, state, shell, clock);
    } else if (const auto deadline_ns = shell.wait_deadline_ns()) {
      const int timeout_ms = wait_milliseconds_until(*deadline_ns, clock.now_ns());
      if (timeout_ms > 0 && SDL_WaitEventTimeout(&sdl_event, timeout_ms) != 0) {
        dispatch(sdl_event, state, shell, clock);
      }
    }
  }
}

}  // namespace

void run_screensaver() {
  // Without this SDL draws the window surface through a software renderer's texture,
  // which costs most of a core under X11.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A screensaver must leave the system's own blanking and power saving alone.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // X11 only (XWayland included): without a display SDL would otherwise settle on its
  // offscreen driver and run unseen forever, and its Wayland driver prints to the
  // standard error stream when it finds no session.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
  {
    SdlShell shell;
    SteadyClock clock;
    AppState state;
    try {
      run_loop(state, shell, clock);
    } catch (...) {
      // Anything thrown (a client too large to build a scene or a buffer for, say) ends
      // the run quietly, with no message over the desktop.
    }
    release_app_state(state, shell);
  }
  SDL_Quit();
}
