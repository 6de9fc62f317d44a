// One event at a time into handle_event, queued while another is being handled, with
// one guard around the queue and the handling.
#include "app/event_delivery.h"

void EventDelivery::deliver(AppState& state, const Event& event, Shell& shell,
                            MonotonicClock& clock) noexcept {
  if (failure_) return;
  try {
    pending_.push_back(event);
    if (delivering_) return;
    delivering_ = true;
    // Indexing, not iterators: handling an event may append more.
    for (std::size_t i = 0; i < pending_.size(); ++i) {
      const Event next = pending_[i];
      handle_event(state, next, shell, clock);
    }
  } catch (...) {
    // An event queued from inside a handler may fail here while the outer delivery is
    // still running; the outer one then finds the queue empty and stops.
    if (!failure_) failure_ = std::current_exception();
    shell.request_exit();
  }
  pending_.clear();
  delivering_ = false;
}
