// Whether anyone can see the window, from the several reasons a platform may report
// that no one can. Some hold at the same time (the display turned off while the session
// is locked), and each ends on its own; the window is hidden while any of them holds,
// and the core hears only of the moments when the first begins and the last ends.
#pragma once

#include <cstdint>
#include <optional>

#include "app/event.h"

enum class HidingCause : std::uint8_t {
  DisplayOff,           // the monitor is off or asleep (Windows power settings, X DPMS)
  ServerScreenSaver,    // the X server's own screen saver blanks the screen
  SessionLocked,        // Windows: the lock screen covers the desktop
  SessionDisconnected,  // Windows: the session has neither the console nor a remote client
  Suspended,            // Windows: the system is going to sleep
  WindowUnmapped,       // X11: the window is not on the screen
  WindowObscured,       // X11: other windows cover all of it
};

class ScreenVisibility {
 public:
  // Records whether `cause` holds now. Returns ScreenHidden when it is the first cause
  // to hold, ScreenShown when it was the last one and has ended, and nothing otherwise
  // (a cause reported again, or one among others).
  std::optional<Event> update(HidingCause cause, bool holds);
  bool hidden() const { return causes_ != 0; }
  bool holds(HidingCause cause) const { return (causes_ & bit_of(cause)) != 0; }

 private:
  static std::uint32_t bit_of(HidingCause cause) {
    return std::uint32_t{1} << static_cast<unsigned>(cause);
  }
  std::uint32_t causes_ = 0;
};
