// The SDL2 window and event-loop shell and its framebuffer presenter: one borderless,
// always-on-top, full-screen window whose window surface receives the frames. On X11 it
// also watches, through SDL's own connection, whether anyone can see the window.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "app/event.h"
#include "app/shell.h"
#include "app/xlib/screen_watch.h"

class SdlShell : public Shell {
 public:
  SdlShell() = default;
  SdlShell(const SdlShell&) = delete;
  SdlShell& operator=(const SdlShell&) = delete;
  ~SdlShell() override;

  void request_exit() override { exit_requested_ = true; }
  bool create_window() override;
  bool create_presenter() override;
  ClientSize client_size() override;
  void request_redraw() override { redraw_requested_ = true; }
  void wait_until(std::int64_t deadline_ns) override {
    wait_deadline_ns_ = deadline_ns;
    waits_for_next_event_ = false;
  }
  void wait_for_next_event() override { waits_for_next_event_ = true; }

  bool resize_surface(ClientSize size) override;
  std::span<std::uint32_t> borrow_pixels() override;
  void present() override;

  void release_presenter() override;
  void release_window() override;

  // What the loop needs to play the shell's part.
  bool exit_requested() const { return exit_requested_; }
  bool take_redraw_request() { return std::exchange(redraw_requested_, false); }
  // Absent while the loop is still polling.
  std::optional<std::int64_t> wait_deadline_ns() const { return wait_deadline_ns_; }
  bool waits_for_next_event() const { return waits_for_next_event_; }
  // The core's view of an X event that SDL passes on (SDL_SYSWMEVENT), if it hides or
  // shows the window.
  std::optional<Event> translate_system_event(const SDL_Event& sdl_event);
  // Whether anyone could see the window when it was created, then what DPMS says (it
  // sends no events); asked once per turn of the loop.
  std::optional<Event> take_screen_event(std::int64_t now_ns);
  // Physical pixels per window coordinate in x and y, for cursor positions.
  std::pair<double, double> cursor_scale() const;

 private:
  SDL_Window* window_ = nullptr;
  SDL_Surface* window_surface_ = nullptr;  // owned by the window, valid until it resizes
  ClientSize surface_size_;
  // The window surface is lent directly when it is already 0x00RRGGBB without gaps
  // between rows; otherwise frames are drawn here and converted on present.
  bool lends_window_surface_ = false;
  std::vector<std::uint32_t> staging_;
  bool exit_requested_ = false;
  bool redraw_requested_ = false;
  void watch_screen();

  std::optional<std::int64_t> wait_deadline_ns_;
  bool waits_for_next_event_ = false;
  // Only on X11 (SDL's other drivers report none of these states).
  std::optional<ScreenWatch> screen_watch_;
  std::optional<Event> initial_screen_event_;
};
