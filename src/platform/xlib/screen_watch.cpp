// Reading the X server's screen saver, DPMS and the window's map and visibility state.
#include "platform/xlib/screen_watch.h"

#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>

#include <algorithm>
#include <cstring>

bool ServerDisplayPower::capable() {
  int event_base = 0;
  int error_base = 0;
  return DPMSQueryExtension(display_, &event_base, &error_base) && DPMSCapable(display_);
}

std::optional<bool> ServerDisplayPower::display_off() {
  CARD16 level = DPMSModeOn;
  BOOL enabled = False;
  if (DPMSInfo(display_, &level, &enabled) == 0) return std::nullopt;
  return enabled && level != DPMSModeOn;
}

void ScreenWatch::start(Display* display, Window window) {
  ScreenWatchStart start_state;
  start_state.window = window;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) != 0) {
    start_state.window_viewable = attributes.map_state == IsViewable;
  }
  const Window root = attributes.root != 0 ? attributes.root : DefaultRootWindow(display);

  int event_base = 0;
  int error_base = 0;
  if (XScreenSaverQueryExtension(display, &event_base, &error_base)) {
    start_state.screen_saver_event_base = event_base;
    // Selected before asking, so that a change in between cannot pass unnoticed.
    XScreenSaverSelectInput(display, root, ScreenSaverNotifyMask);
    if (XScreenSaverInfo* info = XScreenSaverAllocInfo()) {
      if (XScreenSaverQueryInfo(display, root, info) != 0) {
        start_state.screen_saver_on = info->state == ScreenSaverOn;
      }
      XFree(info);
    }
  }
  start(start_state);
}

void ScreenWatch::start(const ScreenWatchStart& start_state) {
  started_ = true;
  window_ = start_state.window;
  screen_saver_event_base_ = start_state.screen_saver_event_base;
  visibility_.update(HidingCause::WindowUnmapped, !start_state.window_viewable);
  visibility_.update(HidingCause::ServerScreenSaver, start_state.screen_saver_on);
  has_display_power_ = power_.capable();
  update_display_power();
  hidden_at_start_ = visibility_.hidden();
}

std::optional<Event> ScreenWatch::take_change() {
  if (hidden_at_start_) {
    hidden_at_start_ = false;
    // Still hidden: events that came since have changed nothing the core knows.
    if (visibility_.hidden()) return event_of(EventKind::ScreenHidden);
  }
  return poll_display_power();
}

std::optional<Event> ScreenWatch::observe(const XEvent& event) {
  if (!started_) return std::nullopt;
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
    // at once rather than wait for the next question.
    if (notify.state == ScreenSaverOff) update_display_power();
  }
  return change_since(was_hidden);
}

std::optional<Event> ScreenWatch::poll_display_power() {
  if (!has_display_power_) return std::nullopt;
  // Hidden for another reason only, the window waits for that reason's own event.
  const bool dark = visibility_.holds(HidingCause::DisplayOff);
  if (visibility_.hidden() && !dark) return std::nullopt;
  const std::int64_t now_ns = clock_.now_ns();
  if (last_power_query_ns_ && now_ns - *last_power_query_ns_ < DISPLAY_POWER_QUERY_INTERVAL_NS) {
    return std::nullopt;
  }
  const bool was_hidden = visibility_.hidden();
  update_display_power();
  return change_since(was_hidden);
}

std::optional<std::int64_t> ScreenWatch::cut_wait(std::optional<std::int64_t> remaining_ns) {
  if (!has_display_power_ || !visibility_.holds(HidingCause::DisplayOff)) return remaining_ns;
  const std::int64_t since_ns = clock_.now_ns() - last_power_query_ns_.value_or(0);
  const std::int64_t until_query_ns =
      std::max<std::int64_t>(DISPLAY_POWER_QUERY_INTERVAL_NS - since_ns, 0);
  return remaining_ns ? std::min(*remaining_ns, until_query_ns) : until_query_ns;
}

void ScreenWatch::update_display_power() {
  if (!has_display_power_) return;
  last_power_query_ns_ = clock_.now_ns();
  if (const std::optional<bool> off = power_.display_off()) {
    visibility_.update(HidingCause::DisplayOff, *off);
  }
}

std::optional<Event> ScreenWatch::change_since(bool was_hidden) const {
  if (visibility_.hidden() == was_hidden) return std::nullopt;
  return event_of(visibility_.hidden() ? EventKind::ScreenHidden : EventKind::ScreenShown);
}
