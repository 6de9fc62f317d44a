// The Win32 shell and framebuffer presenter: one full-screen window that follows
// changes of the display configuration and hears when no one can see the screen, two
// DIB sections as the pixel buffers (one drawn while the other is copied to the window
// on the presenter's thread), and the thread's message queue as the loop's messages,
// slept on with the frame timer.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "app/event.h"
#include "app/loop_shell.h"
#include "app/present_thread.h"
#include "app/screen_visibility.h"
#include "app/shell.h"
#include "app/win32/frame_timer.h"
#include "app/win32/screen_notifications.h"

class Win32Shell final : public LoopShell, private PresentThread::Copier {
 public:
  // The timer kind is a test hook: Ordinary forces the fallback of older systems.
  explicit Win32Shell(HINSTANCE instance,
                      FrameTimerKind preferred_timer = FrameTimerKind::HighResolution);
  ~Win32Shell() override;
  Win32Shell(const Win32Shell&) = delete;
  Win32Shell& operator=(const Win32Shell&) = delete;

  bool create_window() override;
  bool create_presenter() override;
  ClientSize client_size() override;
  bool resize_surface(ClientSize size) override;
  std::span<std::uint32_t> borrow_pixels() override;
  void present() override;
  void release_presenter() override;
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
  void release_surface();
  // On the presenter's thread: the bit-block copy of one buffer into the window's
  // device context, and the validation of the whole client area.
  void copy_to_window(unsigned buffer) noexcept override;

  HINSTANCE instance_;
  ATOM window_class_ = 0;
  HWND window_ = nullptr;

  // One buffer: a DIB section, once sized, selected into a memory device context of its
  // own (a context holds one bitmap at a time).
  struct Buffer {
    HDC memory_dc = nullptr;
    HGDIOBJ original_bitmap = nullptr;
    HBITMAP bitmap = nullptr;
    std::uint32_t* pixels = nullptr;
  };
  std::array<Buffer, 2> buffers_;  // the presenter context: both memory contexts
  bool presenter_created_ = false;
  ClientSize surface_size_;
  // Present while the presenter exists; its thread is the only other user of the
  // buffers' contexts and of the window's device context.
  std::unique_ptr<PresentThread> present_thread_;

  FrameTimer timer_;
  ScreenNotifications screen_notifications_;
  ScreenVisibility screen_visibility_;
};
