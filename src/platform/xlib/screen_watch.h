// The moments no one can see a window on an X display, shared by both Linux modes: the
// server's own screen saver (MIT-SCREEN-SAVER, which tells its clients when it comes on
// and goes off), display power saving (DPMS, which tells no one and must be asked), and
// the window itself unmapped or, where the caller asks for it, covered entirely by
// others. Each change comes back as the core's ScreenHidden or ScreenShown once the
// last reason has ended or the first has begun.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>

#include "app/event.h"
#include "app/shell.h"
#include "platform/kit/screen_visibility.h"

// How often DPMS is asked whether it has darkened or woken the display.
inline constexpr std::int64_t DISPLAY_POWER_QUERY_INTERVAL_NS = 1'000'000'000;

// What the watch asks DPMS: the server's answers in the program, a table in the tests.
class DisplayPower {
 public:
  // Whether the server has DPMS and the display supports it; asked once, at the start.
  virtual bool capable() = 0;
  // Whether DPMS has darkened the display (standby, suspend or off) and is enabled;
  // absent when the server does not answer.
  virtual std::optional<bool> display_off() = 0;

 protected:
  ~DisplayPower() = default;
};

// DPMS on a connection to the X server.
class ServerDisplayPower final : public DisplayPower {
 public:
  explicit ServerDisplayPower(Display* display) : display_(display) {}
  bool capable() override;
  std::optional<bool> display_off() override;

 private:
  Display* display_;
};

// Where the watch starts: what the server says when it begins.
struct ScreenWatchStart {
  Window window = 0;
  bool window_viewable = true;
  int screen_saver_event_base = -1;  // -1: the server has no MIT-SCREEN-SAVER
  bool screen_saver_on = false;
};

class ScreenWatch {
 public:
  // power and clock outlive the watch.
  ScreenWatch(DisplayPower& power, MonotonicClock& clock) : power_(power), clock_(clock) {}

  // Starts watching `window` on `display`: selects the screen saver's notifications on
  // the root window and reads where everything stands now. The caller selects
  // StructureNotifyMask on the window itself (and VisibilityChangeMask to have
  // obscuring noticed) and passes every event of the display to observe. When no one can
  // see the window already, the first take_change says so.
  void start(Display* display, Window window);
  // The same from what the server has said (start's second half, and the tests' start).
  void start(const ScreenWatchStart& start);

  // One event of the display; returns the core's event when it hides or shows the window.
  std::optional<Event> observe(const XEvent& event);

  // Once per turn of the loop, after the display's events: ScreenHidden if no one could
  // see the window at the start (once), then what DPMS says. DPMS sends no events, so it
  // is asked, at most once a second, while the window can be seen and while DPMS keeps
  // the display dark: a wheel turned or a mouse nudged by less than the exit distance
  // wakes the display without any event reaching this program.
  std::optional<Event> take_change();

  // How long the loop may sleep without a message: remaining_ns (absent: until the next
  // message) cut to the next DPMS question while DPMS keeps the display dark.
  std::optional<std::int64_t> cut_wait(std::optional<std::int64_t> remaining_ns);

 private:
  std::optional<Event> poll_display_power();
  void update_display_power();
  // The core's event for the state now, if it differs from was_hidden.
  std::optional<Event> change_since(bool was_hidden) const;

  DisplayPower& power_;
  MonotonicClock& clock_;
  bool started_ = false;
  bool hidden_at_start_ = false;  // not yet reported
  Window window_ = 0;
  int screen_saver_event_base_ = -1;
  bool has_display_power_ = false;
  std::optional<std::int64_t> last_power_query_ns_;
  ScreenVisibility visibility_;
};
