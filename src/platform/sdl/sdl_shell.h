// The SDL2 shell: one borderless, always-on-top, full-screen window, and SDL's event
// queue as the loop's messages. Where SDL runs on X11 the frames go through the X11
// presenter (copied beside drawing, as in the display-program mode); elsewhere, or if
// that presenter cannot be made, through SDL's window surface (sdl_surface_presenter.h).
// On X11 it also watches, through SDL's own connection to the server,
// whether anyone can see the window.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "app/event.h"
#include "app/loop_shell.h"
#include "app/shell.h"
#include "platform/kit/steady_clock.h"
#include "platform/kit/system_wall_clock.h"
#include "platform/xlib/screen_watch.h"

class SdlShell final : public LoopShell {
 public:
  SdlShell() = default;
  SdlShell(const SdlShell&) = delete;
  SdlShell& operator=(const SdlShell&) = delete;
  ~SdlShell() override;

  // The primary display's size: where SDL gives window sizes in pixels (X11), the
  // client's.
  std::optional<ClientSize> expected_client_size() override;
  bool create_window() override;
  std::unique_ptr<Presenter> create_presenter() override;
  ClientSize client_size() override;
  WallClock& wall_clock() override { return wall_clock_; }

  // Unmaps the window at once where SDL runs on X11, before SDL's slower teardown.
  void take_window_off_screen() override;
  void release_window() override;

 private:
  void dispatch_pending() override;
  void wait_for_messages(std::optional<std::int64_t> remaining_ns) override;
  // Physical pixels per window coordinate in x and y, for cursor positions.
  std::pair<double, double> cursor_scale() const;
  // Where SDL runs on X11, states the window full screen while it is still unmapped;
  // false elsewhere.
  bool mark_full_screen_before_mapping();
  void watch_screen();
  // The core's view of an X event that SDL passes on (SDL_SYSWMEVENT), if it hides or
  // shows the window.
  std::optional<Event> translate_system_event(const SDL_Event& sdl_event);

  SDL_Window* window_ = nullptr;
  SystemWallClock wall_clock_;
  bool window_off_screen_ = false;
  // Only on X11 (SDL's other drivers report none of these states), asked through SDL's
  // connection; the watch's clock times its DPMS questions.
  SteadyClock screen_clock_;
  std::optional<ServerDisplayPower> display_power_;
  std::optional<ScreenWatch> screen_watch_;
  // SDL's connection to the X server, where SDL runs on X11; the loop waits on it.
  int x11_connection_ = -1;
};
