// The reasons no one can see the window, reduced to the core's two events.
#include "platform/kit/screen_visibility.h"

std::optional<Event> ScreenVisibility::update(HidingCause cause, bool holds) {
  const bool was_hidden = hidden();
  causes_ = holds ? (causes_ | bit_of(cause)) : (causes_ & ~bit_of(cause));
  if (hidden() == was_hidden) return std::nullopt;
  return event_of(hidden() ? EventKind::ScreenHidden : EventKind::ScreenShown);
}
