// The messages in which Windows says that no one can see the screen, or that someone
// can again: the display turned off or on (a dimmed display still shows the window), the
// session locked or unlocked, disconnected from its console or remote client or
// connected again, the system suspending or resuming.
#pragma once

#include <windows.h>

#include <optional>

#include "platform/kit/screen_visibility.h"

// The two power settings that report the display, with the GUIDs of winnt.h spelled out
// (the SDK's constants would need the uuid library, or INITGUID in one file).
// Windows 8 and later: 0 off, 1 on, 2 dimmed.
inline constexpr GUID CONSOLE_DISPLAY_STATE_SETTING = {
    0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};
// Windows Vista and 7, and still sent later: 0 off, 1 on.
inline constexpr GUID MONITOR_POWER_ON_SETTING = {
    0x02731015, 0x4510, 0x4526, {0x99, 0xe6, 0xe5, 0xa1, 0x7e, 0xbd, 0x1a, 0xea}};

struct ScreenCondition {
  HidingCause cause = HidingCause::DisplayOff;
  bool holds = false;
};

// WM_POWERBROADCAST (PBT_POWERSETTINGCHANGE for GUID_CONSOLE_DISPLAY_STATE and
// GUID_MONITOR_POWER_ON, PBT_APMSUSPEND, PBT_APMRESUMEAUTOMATIC, PBT_APMRESUMESUSPEND)
// and WM_WTSSESSION_CHANGE; nothing for any other message or setting.
std::optional<ScreenCondition> translate_screen_message(UINT message, WPARAM wparam, LPARAM lparam);
