// The event loop, written once for every backend, with the part of the shell that
// belongs to it: the exit request. A backend derives from LoopShell and supplies only
// what its platform does its own way: taking the pending messages (translated into the
// core's events and handed to deliver) and sleeping until a deadline or the next
// message. Its window and the presenter it hands out are the rest of the Shell seam.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>

#include "app/app_state.h"
#include "app/event.h"
#include "app/event_delivery.h"
#include "app/shell.h"

class LoopShell : public Shell {
 public:
  void request_exit() final { exit_requested_ = true; }
  bool exit_requested() const { return exit_requested_; }

  // Runs the loop until exit is requested: the start-up event, then on every turn the
  // pending messages, the idle check (which draws and presents the frame that is due,
  // under the same guard as the events), and the sleep that the frame driver's state
  // then asks for (loop_wait); a message that arrived meanwhile ends the sleep at once.
  // Nothing thrown leaves it: whatever is thrown, here or in the core, ends the run as a
  // user would, and failure() keeps it.
  void run_loop(AppState& state, MonotonicClock& clock) noexcept;
  // What ended the run, if something was thrown; empty after an ordinary exit.
  std::exception_ptr failure() const;

 protected:
  // run_loop in parts, for a test that drives the loop's own turns one at a time: the
  // start-up event, then one turn (pending messages, the idle check that draws the frame
  // if it is due, the sleep). What is thrown here reaches the caller.
  void start_run(AppState& state, MonotonicClock& clock);
  void run_turn();

  // Hands one event to the core through the loop's single guard. Events that arrive
  // while another is being handled (Windows sends messages from inside calls the core
  // makes) wait their turn; outside run_loop they reach nothing.
  void deliver(const Event& event) noexcept;

 private:
  // Translates and delivers every pending message, stopping early once exit has been
  // requested.
  virtual void dispatch_pending() = 0;
  // Sleeps for remaining_ns (never less, and not at all when it is 0 or below) or until
  // the next message, whichever comes first, and leaves the message for
  // dispatch_pending. Without a time it sleeps until the next message.
  virtual void wait_for_messages(std::optional<std::int64_t> remaining_ns) = 0;

  AppState* state_ = nullptr;
  MonotonicClock* clock_ = nullptr;
  EventDelivery delivery_;
  std::exception_ptr loop_failure_;
  bool exit_requested_ = false;
};
