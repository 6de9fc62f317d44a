// The seam between the portable core and a platform backend: the window shell, which
// hands the core its presenter (presenter.h) and the wall clock, and the monotonic
// clock. Each backend (SDL2, X11, Win32) implements these, through the shared loop of
// loop_shell.h; the tests implement fakes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "app/presenter.h"

// The UTC wall clock: nanoseconds since 1970-01-01 00:00:00 UTC (negative before), read
// once for each new size's scene, whose seed it gives (clock_bits_since_epoch,
// scene_seed.h). Frames are timed on the monotonic clock alone.
class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual std::int64_t since_epoch_ns() = 0;
};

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
  // Creates the presenter (its context and surface) for the window and hands it to the
  // core, which lets go of it before release_window. On failure the backend has already
  // let go of whatever it made.
  // Every platform fails the same two ways: null when the platform refuses (no context,
  // no connection, no such window), which ends the run as an ordinary exit does; a throw
  // when the process itself cannot go on (no memory, a thread that cannot start), which
  // goes to the run's one guard.
  virtual std::unique_ptr<Presenter> create_presenter() = 0;
  // The window's client area in physical pixels; (0, 0) while minimised.
  virtual ClientSize client_size() = 0;
  // The system's wall clock in every backend (system_wall_clock.h).
  virtual WallClock& wall_clock() = 0;

  // End of the run: the window leaves the screen first, at once, so that the user who
  // ended it sees the desktop again without waiting on the slower steps; then the
  // core lets go of the presenter (its drawing resources), then the window goes. A shell
  // whose window another program owns (or whose window closes quickly anyway) keeps the
  // default, which leaves it as it is.
  virtual void take_window_off_screen() {}
  virtual void release_window() = 0;
};

class MonotonicClock {
 public:
  virtual ~MonotonicClock() = default;
  virtual std::int64_t now_ns() = 0;
};
