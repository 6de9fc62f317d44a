// Reading the X server's screen saver, DPMS and the window's map and visibility state.
#include "app/xlib/screen_watch.h"

#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>

#include <cstring>

namespace {

constexpr std::chrono::seconds DISPLAY_POWER_QUERY_INTERVAL{1};

}  // namespace

std::optional<Event> ScreenWatch::start(Display* display, Window window) {
  display_ = display;
  window_ = window;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) != 0) {
    visibility_.update(HidingCause::WindowUnmapped, attributes.map_state != IsViewable);
  }
  const Window root = attributes.root != 0 ? attributes.root : DefaultRootWindow(display);

  int event_base = 0;
  int error_base = 0;
  if (XScreenSaverQueryExtension(display, &event_base, &error_base)) {
    screen_saver_event_base_ = event_base;
    // Selected before asking, so that a change in between cannot pass unnoticed.
    XScreenSaverSelectInput(display, root, ScreenSaverNotifyMask);
    if (XScreenSaverInfo* info = XScreenSaverAllocInfo()) {
      if (XScreenSaverQueryInfo(display, root, info) != 0) {
        visibility_.update(HidingCause::ServerScreenSaver, info->state == ScreenSaverOn);
      }
      XFree(info);
    }
  }
  has_display_power_ =
      DPMSQueryExtension(display, &event_base, &error_base) && DPMSCapable(display);
  update_display_power();
  if (!visibility_.hidden()) return std::nullopt;
  return event_of(EventKind::ScreenHidden);
}

std::optional<Event> ScreenWatch::observe(const XEvent& event) {
  if (display_ == nullptr) return std::nullopt;
  const bool was_hidden = visibility_.hidden();
  if (event.type == MapNotify && event.xmap.window == window_) {
    visibility_.update(HidingCause::WindowUnmapped, false);
  } else if (event.type == UnmapNotify && event.xunmap.window == window_) {
    visibility_.update(HidingCause::WindowUnmapped, true);
  } else if (event.type == VisibilityNotify && event.xvisibility.window == window_) {
    // Only a viewable window has a visibility: this also ends an unmapping that the
    // window's own MapNotify does not report (an ancestor mapped again).
    visibility_.update(HidingCause::WindowUnmapped, false);
    visibility_.update(HidingCause::WindowObscured,
                       event.xvisibility.state == VisibilityFullyObscured);
  } else if (screen_saver_event_base_ >= 0 &&
             event.type == screen_saver_event_base_ + ScreenSaverNotify) {
    XScreenSaverNotifyEvent notify;
    std::memcpy(&notify, &event, sizeof notify);
    // Cycle: the saver is still on and merely changes its picture.
    visibility_.update(HidingCause::ServerScreenSaver, notify.state != ScreenSaverOff);
    // DPMS wakes the display for the same things that end the screen saver: ask it again
    // at once rather than stay dark until the next input.
    if (notify.state == ScreenSaverOff) update_display_power();
  }
  return change_since(was_hidden);
}

std::optional<Event> ScreenWatch::poll_display_power() {
  if (!has_display_power_ || visibility_.hidden()) return std::nullopt;
  const auto now = std::chrono::steady_clock::now();
  if (last_power_query_ && now - *last_power_query_ < DISPLAY_POWER_QUERY_INTERVAL) {
    return std::nullopt;
  }
  last_power_query_ = now;
  update_display_power();
  return change_since(false);
}

void ScreenWatch::update_display_power() {
  if (!has_display_power_) return;
  CARD16 level = DPMSModeOn;
  BOOL enabled = False;
  if (DPMSInfo(display_, &level, &enabled) == 0) return;
  // Standby, suspend and off all darken the screen.
  visibility_.update(HidingCause::DisplayOff, enabled && level != DPMSModeOn);
}

std::optional<Event> ScreenWatch::change_since(bool was_hidden) const {
  if (visibility_.hidden() == was_hidden) return std::nullopt;
  return event_of(visibility_.hidden() ? EventKind::ScreenHidden : EventKind::ScreenShown);
}
