// Asks Windows to tell the window when no one can see the screen: the display's power
// state (GUID_CONSOLE_DISPLAY_STATE from Windows 8, GUID_MONITOR_POWER_ON on Windows 7)
// and the session's lock and connection changes. Suspend and resume reach every
// top-level window without asking. Everything registered is unregistered before the
// window goes, however the run ends.
#pragma once

#include <windows.h>

class ScreenNotifications {
 public:
  ScreenNotifications() = default;
  ~ScreenNotifications() { unregister(); }
  ScreenNotifications(const ScreenNotifications&) = delete;
  ScreenNotifications& operator=(const ScreenNotifications&) = delete;

  // Whatever the system refuses is done without: the window then simply goes on drawing.
  void register_for(HWND window);
  // Before the window is destroyed; a second call does nothing.
  void unregister();

 private:
  HWND window_ = nullptr;
  HPOWERNOTIFY display_state_ = nullptr;
  HPOWERNOTIFY monitor_power_ = nullptr;
  bool session_registered_ = false;
};
