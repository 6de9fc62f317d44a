// Registering for the display's power settings and the session's changes, and letting go.
#include "platform/win32/screen_notifications.h"

#include <wtsapi32.h>

#include "platform/win32/screen_messages.h"

void ScreenNotifications::register_for(HWND window) {
  unregister();
  window_ = window;
  // Each registration is answered at once with the setting's current value. Windows 7
  // does not know the first setting and refuses it; later versions send both.
  display_state_ = RegisterPowerSettingNotification(window, &CONSOLE_DISPLAY_STATE_SETTING,
                                                    DEVICE_NOTIFY_WINDOW_HANDLE);
  monitor_power_ = RegisterPowerSettingNotification(window, &MONITOR_POWER_ON_SETTING,
                                                    DEVICE_NOTIFY_WINDOW_HANDLE);
  session_registered_ = WTSRegisterSessionNotification(window, NOTIFY_FOR_THIS_SESSION) != FALSE;
}

void ScreenNotifications::unregister() {
  if (display_state_ != nullptr) UnregisterPowerSettingNotification(display_state_);
  if (monitor_power_ != nullptr) UnregisterPowerSettingNotification(monitor_power_);
  if (session_registered_) WTSUnRegisterSessionNotification(window_);
  display_state_ = nullptr;
  monitor_power_ = nullptr;
  session_registered_ = false;
  window_ = nullptr;
}
