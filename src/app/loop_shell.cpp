// The one event loop and its single failure policy.
#include "app/loop_shell.h"

#include <utility>

void LoopShell::start_run(AppState& state, MonotonicClock& clock) {
  state_ = &state;
  clock_ = &clock;
  deliver(event_of(EventKind::StartUp));
}

bool LoopShell::run_turn() {
  dispatch_pending();
  if (exit_requested_) return true;
  deliver(event_of(EventKind::AboutToWait));
  if (exit_requested_) return true;
  if (std::exchange(redraw_requested_, false)) {
    deliver(event_of(EventKind::RedrawRequested));
    // Take what arrived during the frame, then ask again whether to sleep.
    return true;
  }
  if (waits_for_next_event_) {
    wait_for_messages(std::nullopt);
  } else if (wait_deadline_ns_) {
    wait_for_messages(*wait_deadline_ns_ - clock_->now_ns());
  } else {
    return true;
  }
  return false;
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
