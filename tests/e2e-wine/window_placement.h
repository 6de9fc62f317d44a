// Where a window stands, read back the way the Wine suite's checks compare it with the
// primary monitor (the one holding the desktop origin), in physical pixels.
#pragma once

#include <windows.h>

inline RECT primary_monitor() {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
  return info.rcMonitor;
}

inline bool is_topmost(HWND window) {
  return (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

inline bool covers_primary_monitor_topmost(HWND window) {
  RECT placed;
  const RECT monitor = primary_monitor();
  return GetWindowRect(window, &placed) && EqualRect(&placed, &monitor) && is_topmost(window);
}
