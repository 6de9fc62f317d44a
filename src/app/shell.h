// The narrow seam between the portable core and a platform backend: the window and
// event-loop shell, the framebuffer presenter and the monotonic clock. Each backend
// (SDL2, X11, Win32) implements these, through the shared loop of loop_shell.h; the
// tests implement fakes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

struct ClientSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const ClientSize&, const ClientSize&) = default;
};

// The largest width or height any presenter is asked for: the platforms' pixel sizes are
// signed 32-bit numbers.
inline constexpr std::uint32_t MAX_SURFACE_SIDE_PX = 2'147'483'647;

class Shell {
 public:
  virtual ~Shell() = default;

  // Ends the loop once the current dispatch has finished; asking again changes nothing.
  virtual void request_exit() = 0;
  // Creates the borderless, always-on-top full-screen window titled "Lumabreeze" on the
  // monitor containing (0, 0), brings it to the foreground and hides the cursor over it.
  // (The Linux display-program shell has taken over a screensaver daemon's window
  // instead, and changes nothing about it.)
  virtual bool create_window() = 0;
  // The client size the window will have, where the platform can tell before creating
  // it: what depends only on the size is then made while the window is. None by default;
  // an answer that turns out wrong costs only the time.
  virtual std::optional<ClientSize> expected_client_size() { return std::nullopt; }
  // Creates the presenter's context and surface for the window. On failure the backend
  // has already let go of whatever it made. Every platform fails the same two ways:
  // false when the platform refuses (no context, no connection, no such window), which
  // ends the run as an ordinary exit does; a throw when the process itself cannot go on
  // (no memory, a thread that cannot start), which goes to the run's one guard.
  virtual bool create_presenter() = 0;
  // The window's client area in physical pixels; (0, 0) while minimised.
  virtual ClientSize client_size() = 0;
  // From now on the loop sleeps until this monotonic time (no sleep if already past).
  virtual void wait_until(std::int64_t deadline_ns) = 0;
  // From now on the loop sleeps until the platform's next event, however long that
  // takes: no timer wakes it. Until the next call of either wait.
  virtual void wait_for_next_event() = 0;

  // Presenter. Never asked for a size of 0 or above MAX_SURFACE_SIDE_PX in either
  // direction (the frame driver skips such frames); an unchanged size keeps the buffer.
  virtual bool resize_surface(ClientSize size) = 0;
  // width * height words, 0x00RRGGBB, row-major with no gaps; valid until present().
  virtual std::span<std::uint32_t> borrow_pixels() = 0;
  virtual void present() = 0;

  // End of the run: the window leaves the screen first, at once, so that the user who
  // ended it sees the desktop again without waiting on the slower steps; then the
  // surface's drawing resources go, then the window. A shell whose window another
  // program owns (or whose window closes quickly anyway) keeps the default, which leaves
  // it as it is.
  virtual void take_window_off_screen() {}
  virtual void release_presenter() = 0;
  virtual void release_window() = 0;
};

class MonotonicClock {
 public:
  virtual ~MonotonicClock() = default;
  virtual std::int64_t now_ns() = 0;
};
