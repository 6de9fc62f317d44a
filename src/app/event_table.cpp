// The event table and the exit rules: every event the shell delivers passes through
// handle_event, which opens the window, ends the run on the first sign of a user and
// hands the redraws the system asks for to the frame driver.
#include "app/event_table.h"

#include <cmath>
#include <utility>

#include "app/frame_driver.h"
#include "app/open_window.h"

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
