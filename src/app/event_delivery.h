// Hands a shell's events to the core one at a time, and lets nothing thrown leave the
// shell's dispatch. A platform may call back into its shell from inside a call the
// core made (Windows sends messages while a window is created, shown or destroyed);
// such events wait in a queue until the current one has been handled, so that
// handle_event is never re-entered. Anything thrown while an event is queued or
// handled (a frame included), whatever its type, ends the run as running out of
// memory does: exit is requested, the queue is dropped, later events are ignored, and
// the program ends quietly with status 0.
#pragma once

#include <exception>
#include <vector>

#include "app/app_state.h"
#include "app/event.h"
#include "app/shell.h"

class EventDelivery {
 public:
  void deliver(AppState& state, const Event& event, Shell& shell, MonotonicClock& clock) noexcept;
  // What was thrown and ended the delivery of events for good; empty while none was.
  std::exception_ptr failure() const { return failure_; }

 private:
  std::vector<Event> pending_;
  bool delivering_ = false;
  std::exception_ptr failure_;
};
