// What each power and session message says about whether anyone can see the screen.
#include "platform/win32/screen_messages.h"

#include <wtsapi32.h>

#include <cstring>

namespace {

constexpr DWORD DISPLAY_OFF = 0;

bool same_guid(const GUID& a, const GUID& b) {
  return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

std::optional<ScreenCondition> power_setting(LPARAM lparam) {
  const auto* setting = reinterpret_cast<const POWERBROADCAST_SETTING*>(lparam);
  if (setting == nullptr || setting->DataLength < sizeof(DWORD)) return std::nullopt;
  if (!same_guid(setting->PowerSetting, CONSOLE_DISPLAY_STATE_SETTING) &&
      !same_guid(setting->PowerSetting, MONITOR_POWER_ON_SETTING)) {
    return std::nullopt;
  }
  DWORD state = 0;
  std::memcpy(&state, setting->Data, sizeof state);
  // Dimmed is still on: the window can be seen, if faintly.
  return ScreenCondition{HidingCause::DisplayOff, state == DISPLAY_OFF};
}

std::optional<ScreenCondition> power_broadcast(WPARAM wparam, LPARAM lparam) {
  switch (wparam) {
    case PBT_POWERSETTINGCHANGE:
      return power_setting(lparam);
    case PBT_APMSUSPEND:
      return ScreenCondition{HidingCause::Suspended, true};
    // Always sent on resuming; PBT_APMRESUMESUSPEND follows when a user woke the system.
    case PBT_APMRESUMEAUTOMATIC:
    case PBT_APMRESUMESUSPEND:
      return ScreenCondition{HidingCause::Suspended, false};
    default:
      return std::nullopt;
  }
}

std::optional<ScreenCondition> session_change(WPARAM wparam) {
  switch (wparam) {
    case WTS_SESSION_LOCK:
      return ScreenCondition{HidingCause::SessionLocked, true};
    case WTS_SESSION_UNLOCK:
      return ScreenCondition{HidingCause::SessionLocked, false};
    // A session moves between the console and a remote client as a disconnection from
    // one and a connection to the other: one cause for both ways.
    case WTS_CONSOLE_DISCONNECT:
    case WTS_REMOTE_DISCONNECT:
      return ScreenCondition{HidingCause::SessionDisconnected, true};
    case WTS_CONSOLE_CONNECT:
    case WTS_REMOTE_CONNECT:
      return ScreenCondition{HidingCause::SessionDisconnected, false};
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<ScreenCondition> translate_screen_message(UINT message, WPARAM wparam,
                                                        LPARAM lparam) {
  if (message == WM_POWERBROADCAST) return power_broadcast(wparam, lparam);
  if (message == WM_WTSSESSION_CHANGE) return session_change(wparam);
  return std::nullopt;
}
