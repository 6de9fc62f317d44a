// The Win32 window and event-loop shell and framebuffer presenter: one full-screen
// window that follows changes of the display configuration, a DIB section as the pixel
// buffer, and a message loop that sleeps on the frame timer between frames.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "app/app_state.h"
#include "app/event.h"
#include "app/event_delivery.h"
#include "app/shell.h"
#include "app/win32/frame_timer.h"

class Win32Shell final : public Shell {
 public:
  // The timer kind is a test hook: Ordinary forces the fallback of older systems.
  explicit Win32Shell(HINSTANCE instance,
                      FrameTimerKind preferred_timer = FrameTimerKind::HighResolution);
  ~Win32Shell() override;
  Win32Shell(const Win32Shell&) = delete;
  Win32Shell& operator=(const Win32Shell&) = delete;

  // Runs the message loop, handing every event to the core, until exit is requested.
  void run(AppState& state, MonotonicClock& clock);

  void request_exit() override;
  bool create_window() override;
  bool create_presenter() override;
  ClientSize client_size() override;
  void request_redraw() override;
  void wait_until(std::int64_t deadline_ns) override;
  bool resize_surface(ClientSize size) override;
  std::span<std::uint32_t> borrow_pixels() override;
  void present() override;
  void release_presenter() override;
  void release_window() override;

  const FrameTimer& frame_timer() const { return timer_; }

 private:
  static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void deliver(const Event& event);
  // After a change of resolution, scaling or monitors: covers the primary monitor
  // again, topmost; a window already placed so is left alone.
  void cover_primary_monitor();
  void pump_messages();
  void sleep_until_deadline();
  void release_surface();

  HINSTANCE instance_;
  ATOM window_class_ = 0;
  HWND window_ = nullptr;

  HDC memory_dc_ = nullptr;  // the presenter context
  HGDIOBJ memory_dc_original_bitmap_ = nullptr;
  HBITMAP bitmap_ = nullptr;  // the surface's DIB section, once sized
  std::uint32_t* pixels_ = nullptr;
  ClientSize surface_size_;

  FrameTimer timer_;
  std::optional<std::int64_t> wait_deadline_ns_;  // absent: polling, no sleep
  bool redraw_requested_ = false;
  bool exit_requested_ = false;

  // Only while run() is active; messages outside it reach no handler.
  AppState* state_ = nullptr;
  MonotonicClock* clock_ = nullptr;
  // Windows sends some messages synchronously from inside calls the core makes
  // (creating, showing, destroying the window); this queues them and keeps anything
  // thrown inside the window procedure.
  EventDelivery delivery_;
};
