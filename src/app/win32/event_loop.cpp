// The message loop: dispatch everything pending, tell the core it is about to wait,
// deliver a requested redraw directly, then sleep until the frame deadline or the
// next message, whichever comes first.
#include <windows.h>

#include <algorithm>
#include <new>

#include "app/win32/win32_shell.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {

// A high-resolution timer (Windows 10 1803 and later) wakes within a fraction of a
// millisecond; elsewhere an ordinary one rounds to the system timer tick.
HANDLE create_frame_timer() {
  HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                        TIMER_ALL_ACCESS);
  if (timer == nullptr) timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  return timer;
}

Event of_kind(EventKind kind) {
  Event event;
  event.kind = kind;
  return event;
}

}  // namespace

Win32Shell::Win32Shell(HINSTANCE instance) : instance_(instance), timer_(create_frame_timer()) {}

Win32Shell::~Win32Shell() {
  release_presenter();
  release_window();
  if (timer_ != nullptr) CloseHandle(timer_);
}

void Win32Shell::run(AppState& state, MonotonicClock& clock) {
  state_ = &state;
  clock_ = &clock;
  deliver(of_kind(EventKind::StartUp));
  while (!exit_requested_) {
    pump_messages();
    if (exit_requested_) break;
    deliver(of_kind(EventKind::AboutToWait));
    if (exit_requested_) break;
    if (redraw_requested_) {
      redraw_requested_ = false;
      deliver(of_kind(EventKind::RedrawRequested));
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
  if (!wait_deadline_ns_) return;
  const std::int64_t remaining_ns = *wait_deadline_ns_ - clock_->now_ns();
  if (remaining_ns <= 0) return;
  // Relative due time in 100 ns units, rounded up so that the wake is never early.
  LARGE_INTEGER due_time;
  due_time.QuadPart = -((remaining_ns + 99) / 100);
  if (timer_ != nullptr && SetWaitableTimer(timer_, &due_time, 0, nullptr, nullptr, FALSE)) {
    MsgWaitForMultipleObjectsEx(1, &timer_, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    return;
  }
  const std::int64_t timeout_ms =
      std::min<std::int64_t>((remaining_ns + 999'999) / 1'000'000, INFINITE - 1);
  MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(timeout_ms), QS_ALLINPUT,
                              MWMO_INPUTAVAILABLE);
}

void Win32Shell::deliver(const Event& event) {
  if (state_ == nullptr) return;
  pending_events_.push_back(event);
  if (delivering_) return;
  delivering_ = true;
  try {
    // Indexing, not iterators: handling an event may append more.
    for (std::size_t i = 0; i < pending_events_.size(); ++i) {
      const Event next = pending_events_[i];
      handle_event(*state_, next, *this, *clock_);
    }
  } catch (const std::bad_alloc&) {
    // A size too large for memory: end quietly, as any other failure of the shell does.
    request_exit();
    state_ = nullptr;
  }
  pending_events_.clear();
  delivering_ = false;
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
