// SDL events as the core sees them. Without relative mouse mode (which would grab the
// pointer) SDL has no raw device motion, so the pointer's own change of position
// stands in for it.
#include "platform/sdl/event_translation.h"

namespace {

// Sorts SDL events into the core's event kinds with one switch on the event type, keeping no state
// between calls. Window events go through a second switch on their sub-type, since SDL reports
// them under a single type. Each branch adds at least one event, so even an unlisted type reaches
// the core, as OtherNotification. The caller supplies the cursor scale, which affects pointer
// positions alone.
EventKind window_event_kind(Uint8 window_event) {
  switch (window_event) {
    case SDL_WINDOWEVENT_EXPOSED:
      return EventKind::RedrawRequested;
    case SDL_WINDOWEVENT_CLOSE:
      return EventKind::CloseRequested;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_TAKE_FOCUS:
      return EventKind::FocusChanged;
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      return EventKind::Resized;
    default:
      return EventKind::OtherWindowEvent;
  }
}

}  // namespace

TranslatedEvents translate_event(const SDL_Event& sdl_event,
                                 std::pair<double, double> cursor_scale) {
  TranslatedEvents out;
  // Appends without a bounds check: the array holds two, so no branch may add more than two
  // events.
  const auto add = [&out](Event event) { out.events[out.count++] = event; };
  switch (sdl_event.type) {
    case SDL_QUIT:  // also how SDL passes on SIGINT and SIGTERM
      add(event_of(EventKind::CloseRequested));
      break;
    case SDL_WINDOWEVENT:
      add(event_of(window_event_kind(sdl_event.window.event)));
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat arrives as further key-down events and is reported as a press again, because
      // the repeat flag is not looked at.
      add(event_of(EventKind::Key, sdl_event.key.state == SDL_PRESSED));
      break;
    }
    case SDL_MOUSEMOTION: {
      // The motion stays in SDL's window units, while the position after it is scaled to physical
      // pixels: with a scale of 2.0, x = 300 becomes 600.
      add(event_of(EventKind::RawMouseMotion, false, sdl_event.motion.xrel, sdl_event.motion.yrel));
      add(event_of(EventKind::CursorMoved, false, sdl_event.motion.x * cursor_scale.first,
                   sdl_event.motion.y * cursor_scale.second));
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      add(event_of(EventKind::MouseButton, sdl_event.button.state == SDL_PRESSED));
      break;
    }
    case SDL_MOUSEWHEEL:
      add(event_of(EventKind::MouseWheel));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      add(event_of(EventKind::Touch));
      break;
    case SDL_TEXTEDITING:
    case SDL_TEXTINPUT:
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPBEGIN:
    case SDL_DROPCOMPLETE:
    case SDL_DOLLARGESTURE:
    case SDL_MULTIGESTURE:
      add(event_of(EventKind::OtherWindowEvent));
      break;
    case SDL_KEYMAPCHANGED:
    case SDL_AUDIODEVICEADDED:
    case SDL_AUDIODEVICEREMOVED:
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
      add(event_of(EventKind::OtherDeviceEvent));
      break;
    default:
      add(event_of(EventKind::OtherNotification));
      break;
  }
  return out;
}
