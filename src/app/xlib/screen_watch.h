// The moments no one can see a window on an X display, shared by both Linux modes: the
// server's own screen saver (MIT-SCREEN-SAVER, which tells its clients when it comes on
// and goes off), display power saving (DPMS, which tells no one and must be asked), and
// the window itself unmapped or, where the caller asks for it, covered entirely by
// others. Each change comes back as the core's ScreenHidden or ScreenShown once the
// last reason has ended or the first has begun.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <optional>

#include "app/event.h"
#include "app/screen_visibility.h"

class ScreenWatch {
 public:
  // Starts watching `window` on `display`: selects the screen saver's notifications on
  // the root window and reads where everything stands now. The caller selects
  // StructureNotifyMask on the window itself (and VisibilityChangeMask to have
  // obscuring noticed) and passes every event of the display to observe. Returns
  // ScreenHidden when no one can see the window already.
  std::optional<Event> start(Display* display, Window window);

  // One event of the display; returns the core's event when it hides or shows the window.
  std::optional<Event> observe(const XEvent& event);

  // Asks DPMS whether it has put the display to sleep, at most once a second and only
  // while the window can be seen: it sends no events, and once it has, only input (which
  // ends the run) or the screen saver going off (see observe) wakes the display again.
  std::optional<Event> poll_display_power();

  bool hidden() const { return visibility_.hidden(); }

 private:
  void update_display_power();
  // The core's event for the state now, if it differs from was_hidden.
  std::optional<Event> change_since(bool was_hidden) const;

  Display* display_ = nullptr;
  Window window_ = 0;
  int screen_saver_event_base_ = -1;  // -1: the server has no MIT-SCREEN-SAVER
  bool has_display_power_ = false;    // the server has DPMS and the display supports it
  std::optional<std::chrono::steady_clock::time_point> last_power_query_;
  ScreenVisibility visibility_;
};
