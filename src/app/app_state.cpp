// The state's making and its release at the end of the run.
#include "app/app_state.h"

AppState::AppState(unsigned threads)
    : workers(threads),
      sprite_scratches(picture_threads(workers)),
      instruction_set(fastest_instruction_set()) {}

PictureWorkers AppState::picture_workers() {
  return {.pool = &workers, .scratches = sprite_scratches, .instruction_set = instruction_set};
}

void release_app_state(AppState& state, Shell& shell) {
  // The surface is the window's last holder: its drawing resources go before the
  // window closes, and the scene goes last. The window leaves the screen before all of
  // that: letting go of the surface waits for the copy in flight.
  if (state.presenter != nullptr) {
    shell.take_window_off_screen();
    state.presenter.reset();
    shell.release_window();
  }
  state.pictures_ahead.reset();
  state.window_scene.reset();
}
