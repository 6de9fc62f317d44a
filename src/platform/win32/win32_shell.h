// The Win32 shell: one full-screen window that follows changes of the display
// configuration and hears when no one can see the screen, its presenter
// (win32_presenter.h), and the thread's message queue as the loop's messages, slept on
// with the frame timer.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "app/event.h"
#include "app/loop_shell.h"
#include "app/shell.h"
#include "platform/kit/screen_visibility.h"
#include "platform/kit/system_wall_clock.h"
#include "platform/win32/frame_timer.h"
#include "platform/win32/screen_notifications.h"
#include "platform/win32/win32_presenter.h"

class Win32Shell final : public LoopShell {
 public:
  // The timer kind is a test hook: Ordinary forces the fallback of older systems.
  explicit Win32Shell(HINSTANCE instance,
                      FrameTimerKind preferred_timer = FrameTimerKind::HighResolution);
  ~Win32Shell() override;
  Win32Shell(const Win32Shell&) = delete;
  Win32Shell& operator=(const Win32Shell&) = delete;

  std::optional<ClientSize> expected_client_size() override;
  bool create_window() override;
  std::unique_ptr<Presenter> create_presenter() override;
  ClientSize client_size() override;
  WallClock& wall_clock() override { return wall_clock_; }
  void release_window() override;

  const FrameTimer& frame_timer() const { return timer_; }
  // Whether the window's messages have said that no one can see the screen.
  bool screen_hidden() const { return screen_visibility_.hidden(); }

 private:
  static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  // After a change of resolution, scaling or monitors: covers the primary monitor
  // again, topmost; a window already placed so is left alone.
  void cover_primary_monitor();
  void dispatch_pending() override;
  void wait_for_messages(std::optional<std::int64_t> remaining_ns) override;

  HINSTANCE instance_;
  ATOM window_class_ = 0;
  HWND window_ = nullptr;
  SystemWallClock wall_clock_;

  // The presenter made for the window, which the core owns and ends before it calls
  // release_window: the window is not moved under a copy in flight. Null from
  // release_window on.
  Win32Presenter* presenter_ = nullptr;

  FrameTimer timer_;
  ScreenNotifications screen_notifications_;
  ScreenVisibility screen_visibility_;
};
