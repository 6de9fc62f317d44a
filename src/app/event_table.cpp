// The event table and the exit rules: every event the shell delivers passes through
// handle_event, which opens the window, ends the run on the first sign of a user and
// hands redraws and idle turns to the frame driver.
#include <algorithm>
#include <cmath>

#include "app/app_state.h"
#include "app/frame_driver.h"

namespace {

// Both rules share it: a person nudging the desk should not end the screensaver, a
// person reaching for the mouse should.
constexpr double EXIT_DISTANCE = 5.0;

void apply_cursor_rule(AppState& state, double x, double y, Shell& shell) {
  if (!state.first_cursor) {
    state.first_cursor = std::pair{x, y};
    return;
  }
  // Always measured from the first position, so a slow drift cannot hide a move.
  const double dx = x - state.first_cursor->first;
  const double dy = y - state.first_cursor->second;
  if (std::sqrt(dx * dx + dy * dy) > EXIT_DISTANCE) shell.request_exit();
}

void apply_motion_rule(AppState& state, double dx, double dy, Shell& shell) {
  // Summed without ever resetting, so small jitter adds up to an exit.
  state.motion_total = state.motion_total + std::sqrt(dx * dx + dy * dy);
  if (state.motion_total > EXIT_DISTANCE) shell.request_exit();
}

}  // namespace

AppState::AppState(unsigned threads)
    : workers(threads),
      sprite_scratches(picture_threads(workers)),
      instruction_set(fastest_instruction_set()) {}

void handle_event(AppState& state, const Event& event, Shell& shell, MonotonicClock& clock) {
  switch (event.kind) {
    case EventKind::StartUp:
      open_window(state, shell, clock);
      break;
    case EventKind::CloseRequested:
    case EventKind::MouseButton:
    case EventKind::Touch:
      shell.request_exit();
      break;
    case EventKind::Key:
      if (event.pressed) shell.request_exit();
      break;
    case EventKind::CursorMoved:
      apply_cursor_rule(state, event.x, event.y, shell);
      break;
    case EventKind::RawMouseMotion:
      apply_motion_rule(state, event.x, event.y, shell);
      break;
    case EventKind::RedrawRequested:
      redraw(state, shell, clock);
      break;
    case EventKind::AboutToWait:
      draw_due_frame(state, shell, clock);
      break;
    case EventKind::ScreenHidden:
      state.hidden = true;
      break;
    case EventKind::ScreenShown:
      if (state.hidden) {
        state.hidden = false;
        // Due at once. The clock fields were left alone while hidden, so the frame sees
        // the whole pause as one step, clamped as after a minimised window.
        make_frame_due_now(state, clock);
      }
      break;
    case EventKind::MouseWheel:
    case EventKind::FocusChanged:
    case EventKind::Resized:
    case EventKind::OtherWindowEvent:
    case EventKind::OtherDeviceEvent:
    case EventKind::OtherNotification:
      break;
  }
}

namespace {

// The pictures depend only on the size: when the platform can tell it before the window
// exists, they are prepared while it is created.
void start_preparing_pictures(AppState& state, Shell& shell) {
  if (state.window_scene || state.pictures_ahead) return;
  const std::optional<ClientSize> size = shell.expected_client_size();
  if (!size || size->width == 0 || size->height == 0 || size->width > MAX_SURFACE_SIDE_PX ||
      size->height > MAX_SURFACE_SIDE_PX) {
    return;
  }
  state.pictures_ahead = start_pictures_ahead(
      picture_sizes_for_height(size->height),
      PictureWorkers{&state.workers, state.sprite_scratches, state.instruction_set});
}

}  // namespace

void open_window(AppState& state, Shell& shell, MonotonicClock& clock) {
  if (state.presenter != nullptr) return;
  start_preparing_pictures(state, shell);
  if (!shell.create_window()) {
    shell.request_exit();
    return;
  }
  Presenter* presenter = shell.create_presenter();
  if (presenter == nullptr) {
    shell.request_exit();
    shell.release_window();
    return;
  }
  state.presenter = presenter;
  make_frame_due_now(state, clock);
}

void release_app_state(AppState& state, Shell& shell) {
  // The surface is the window's last holder: its drawing resources go before the
  // window closes, and the scene goes last. The window leaves the screen before all of
  // that: letting go of the surface waits for the copy in flight.
  if (state.presenter != nullptr) {
    shell.take_window_off_screen();
    state.presenter = nullptr;
    shell.release_presenter();
    shell.release_window();
  }
  state.pictures_ahead.reset();
  state.window_scene.reset();
}
