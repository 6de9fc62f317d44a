// Hands a shell's events to the core one at a time, and the loop's frame that is due
// with them, and lets nothing thrown leave the shell's dispatch or the loop's turn. A
// platform may call back into its shell from inside a call the core made (Windows sends
// messages while a window is created, shown or destroyed, or a frame is presented); such
// events wait in a queue until the current event or frame is done, so that the core is
// never re-entered. Anything thrown while an event is queued or handled or a frame is
// drawn, whatever its type, ends the run as running out of memory does: exit is
// requested, the queue is dropped, later events and frames are ignored, and the program
// ends quietly with status 0.
#pragma once

#include <exception>
#include <vector>

#include "app/app_state.h"
#include "app/event.h"
#include "app/shell.h"

class EventDelivery {
 public:
  void deliver(AppState& state, const Event& event, Shell& shell, MonotonicClock& clock) noexcept;
  // The loop's idle check under the same guard: the frame that is due, if one is, then
  // the events sent meanwhile.
  void draw_due_frame(AppState& state, Shell& shell, MonotonicClock& clock) noexcept;
  // What was thrown and ended the delivery of events for good; empty while none was.
  std::exception_ptr failure() const { return failure_; }

 private:
  // The event to queue (none for the frame), then, unless an event or a frame is already
  // being handled, the frame if asked and the queue.
  void handle(AppState& state, const Event* event, Shell& shell, MonotonicClock& clock) noexcept;

  std::vector<Event> pending_;
  bool delivering_ = false;
  std::exception_ptr failure_;
};
