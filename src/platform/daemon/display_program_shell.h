// The X11 shell of the display-program mode: it draws into a window that a screensaver
// daemon owns (or into the root window) through the X11 presenter. It creates no
// window, selects no input and leaves the cursor alone: it only watches the window's
// size, its destruction and whether anyone can see it. Its messages are the X server's
// events and the ending signals, read from a descriptor.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "app/event.h"
#include "app/loop_shell.h"
#include "app/shell.h"
#include "platform/kit/steady_clock.h"
#include "platform/kit/system_wall_clock.h"
#include "platform/xlib/screen_watch.h"

class DisplayProgramShell final : public LoopShell {
 public:
  // signal_fd: a descriptor from which the ending signals are read.
  DisplayProgramShell(Display* display, int signal_fd) : display_(display), signal_fd_(signal_fd) {}
  DisplayProgramShell(const DisplayProgramShell&) = delete;
  DisplayProgramShell& operator=(const DisplayProgramShell&) = delete;
  ~DisplayProgramShell() override;

  // Starts watching the window for resizes, destruction, unmapping and obscuring (and the
  // server's screen saver and DPMS) and reads its size and visual; false if the display
  // has no such window.
  bool adopt(Window window);

  // The adopted window is the daemon's: there is nothing to create, raise or hide.
  bool create_window() override { return window_ != 0; }
  std::optional<ClientSize> expected_client_size() override {
    if (window_ == 0) return std::nullopt;
    return window_size_;
  }
  std::unique_ptr<Presenter> create_presenter() override;
  ClientSize client_size() override { return window_size_; }
  WallClock& wall_clock() override { return wall_clock_; }

  void release_window() override { window_ = 0; }

  // The core's view of one X event; a resize of the window also updates client_size().
  Event translate_event(const XEvent& x_event);

 private:
  // The server's pending events, then an ending signal as a close request.
  void dispatch_pending() override;
  void wait_for_messages(std::optional<std::int64_t> remaining_ns) override;

  Display* display_;
  int signal_fd_;
  Window window_ = 0;
  ClientSize window_size_;
  SystemWallClock wall_clock_;
  // The watch's clock times its DPMS questions.
  SteadyClock screen_clock_;
  ServerDisplayPower display_power_{display_};
  ScreenWatch screen_watch_{display_power_, screen_clock_};
};
