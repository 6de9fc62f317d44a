// The timer the message loop sleeps on between frames. A high-resolution waitable
// timer (Windows 10 version 1803 and later) wakes within a fraction of a millisecond.
// Elsewhere every wait would round up to the system timer tick, 15.6 ms by default,
// and frames would come 15.6 or 31.2 ms apart; so without one the system timer
// resolution is raised to 1 ms for as long as this timer exists.
#pragma once

#include <windows.h>

#include <cstdint>

enum class FrameTimerKind : std::uint8_t {
  HighResolution,  // a high-resolution waitable timer
  Ordinary,        // an ordinary waitable timer (or none) with the system tick at 1 ms
};

class FrameTimer {
 public:
  // Ordinary gives the fallback even where a high-resolution timer exists (for tests).
  explicit FrameTimer(FrameTimerKind preferred = FrameTimerKind::HighResolution);
  ~FrameTimer();
  FrameTimer(const FrameTimer&) = delete;
  FrameTimer& operator=(const FrameTimer&) = delete;

  // Sleeps for remaining_ns, never less, or until a message arrives for the thread.
  void wait_for_messages(std::int64_t remaining_ns);

  FrameTimerKind kind() const { return kind_; }
  // Whether the system timer resolution is held at 1 ms (released by the destructor).
  bool holds_one_millisecond_resolution() const { return holds_one_millisecond_; }

 private:
  HANDLE timer_ = nullptr;
  FrameTimerKind kind_ = FrameTimerKind::Ordinary;
  bool holds_one_millisecond_ = false;
};
