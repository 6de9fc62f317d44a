// The message loop: dispatch everything pending, tell the core it is about to wait,
// deliver a requested redraw directly, then sleep until the frame deadline or the
// next message, whichever comes first.
#include <windows.h>

#include "app/win32/win32_shell.h"

Win32Shell::Win32Shell(HINSTANCE instance, FrameTimerKind preferred_timer)
    : instance_(instance), timer_(preferred_timer) {}

Win32Shell::~Win32Shell() {
  release_presenter();
  release_window();
}

void Win32Shell::run(AppState& state, MonotonicClock& clock) {
  state_ = &state;
  clock_ = &clock;
  deliver(event_of(EventKind::StartUp));
  while (!exit_requested_) {
    pump_messages();
    if (exit_requested_) break;
    deliver(event_of(EventKind::AboutToWait));
    if (exit_requested_) break;
    if (redraw_requested_) {
      redraw_requested_ = false;
      deliver(event_of(EventKind::RedrawRequested));
      continue;
    }
    sleep_until_deadline();
  }
  state_ = nullptr;
  clock_ = nullptr;
}

void Win32Shell::pump_messages() {
  MSG message;
  while (!exit_requested_ && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    DispatchMessageW(&message);
  }
}

void Win32Shell::sleep_until_deadline() {
  if (wait_deadline_ns_) timer_.wait_for_messages(*wait_deadline_ns_ - clock_->now_ns());
}

void Win32Shell::deliver(const Event& event) {
  if (state_ != nullptr) delivery_.deliver(*state_, event, *this, *clock_);
}

void Win32Shell::request_exit() {
  exit_requested_ = true;
}

void Win32Shell::request_redraw() {
  redraw_requested_ = true;
}

void Win32Shell::wait_until(std::int64_t deadline_ns) {
  wait_deadline_ns_ = deadline_ns;
}
