// The one event loop and its single failure policy.
#include "app/loop_shell.h"

#include "app/frame_driver.h"

void LoopShell::start_run(AppState& state, MonotonicClock& clock) {
  state_ = &state;
  clock_ = &clock;
  deliver(event_of(EventKind::StartUp));
}

void LoopShell::run_turn() {
  dispatch_pending();
  if (exit_requested_) return;
  // The frame, if one is due, goes from here straight to the presenter.
  delivery_.draw_due_frame(*state_, *this, *clock_);
  if (exit_requested_) return;
  wait_for_messages(loop_wait(*state_, *clock_));
}

void LoopShell::run_loop(AppState& state, MonotonicClock& clock) noexcept {
  try {
    start_run(state, clock);
    while (!exit_requested_) run_turn();
  } catch (...) {
    // The backend's own part failed (its messages or its wait): the same quiet end as a
    // failure inside the core.
    loop_failure_ = std::current_exception();
    exit_requested_ = true;
  }
  state_ = nullptr;
  clock_ = nullptr;
}

std::exception_ptr LoopShell::failure() const {
  return delivery_.failure() ? delivery_.failure() : loop_failure_;
}

void LoopShell::deliver(const Event& event) noexcept {
  if (state_ != nullptr) delivery_.deliver(*state_, event, *this, *clock_);
}
