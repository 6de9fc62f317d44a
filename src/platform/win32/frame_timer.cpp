// The frame timer: a high-resolution waitable timer where the system has one,
// otherwise an ordinary one with the system timer resolution raised to 1 ms, which
// timeEndPeriod gives back when the timer goes, however the program ends.
#include "platform/win32/frame_timer.h"

#include <timeapi.h>

#include <algorithm>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {
constexpr UINT ONE_MILLISECOND = 1;
}

FrameTimer::FrameTimer(FrameTimerKind preferred) {
  if (preferred == FrameTimerKind::HighResolution) {
    timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                    TIMER_ALL_ACCESS);
  }
  if (timer_ != nullptr) {
    kind_ = FrameTimerKind::HighResolution;
    return;
  }
  timer_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  // Also sharpens the plain timeout used if even the ordinary timer is missing.
  holds_one_millisecond_ = timeBeginPeriod(ONE_MILLISECOND) == TIMERR_NOERROR;
}

FrameTimer::~FrameTimer() {
  if (holds_one_millisecond_) timeEndPeriod(ONE_MILLISECOND);
  if (timer_ != nullptr) CloseHandle(timer_);
}

void FrameTimer::wait_for_messages(std::int64_t remaining_ns) {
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
