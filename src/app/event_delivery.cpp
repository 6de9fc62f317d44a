// One event at a time into handle_event, queued while another or the frame is being
// handled, with one guard around the queue, the handling and the frame.
#include "app/event_delivery.h"

#include "app/event_table.h"
#include "app/frame_driver.h"

void EventDelivery::deliver(AppState& state, const Event& event, Shell& shell,
                            MonotonicClock& clock) noexcept {
  handle(state, &event, shell, clock);
}

void EventDelivery::draw_due_frame(AppState& state, Shell& shell, MonotonicClock& clock) noexcept {
  handle(state, nullptr, shell, clock);
}

void EventDelivery::handle(AppState& state, const Event* event, Shell& shell,
                           MonotonicClock& clock) noexcept {
  if (failure_) return;
  try {
    if (event != nullptr) pending_.push_back(*event);
    if (delivering_) return;
    delivering_ = true;
    if (event == nullptr) ::draw_due_frame(state, shell, clock);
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
