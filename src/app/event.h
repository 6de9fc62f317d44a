// The core's own small event type: what a backend reports after translating its
// platform's messages. Only the kinds that matter to the exit rules and the frame
// driver carry data; everything else is reported so that it can be ignored visibly.
// (The frame that falls due is no event: the loop's turn draws it, loop_shell.h.)
#pragma once

#include <cstdint>

enum class EventKind : std::uint8_t {
  StartUp,          // windows may now be created
  CloseRequested,   // window: close request
  Key,              // window: key report; `pressed` tells press (or auto-repeat) from release
  CursorMoved,      // window: cursor at (x, y), physical client pixels
  MouseButton,      // window: any button, pressed or released
  Touch,            // window: touch or pen contact, any phase
  RedrawRequested,  // window: redraw request
  MouseWheel,       // window: wheel turned
  FocusChanged,     // window: focus gained or lost
  Resized,          // window: resized, moved, scale factor changed
  OtherWindowEvent,
  RawMouseMotion,  // raw device: relative motion (x, y) in device counts
  OtherDeviceEvent,
  ScreenHidden,  // no one can see the window any more (display off, screen blanked or
                 // locked, window unmapped or covered): see screen_visibility.h
  ScreenShown,   // the window can be seen again
  OtherNotification,
};

struct Event {
  EventKind kind = EventKind::OtherNotification;
  bool pressed = false;
  double x = 0.0;
  double y = 0.0;
};

// An event of one kind, with the data of those kinds that carry some.
inline Event event_of(EventKind kind, bool pressed = false, double x = 0.0, double y = 0.0) {
  return Event{kind, pressed, x, y};
}
