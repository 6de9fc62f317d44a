// Test helper for the Wine suite: changes the display configuration under a running
// lumabreeze.scr and reads its window's rectangle back. Exit status 0 when the window
// covers the primary monitor, topmost, after every change; 1 otherwise; 2 without a
// window or with wrong arguments. Prints a line per change.
//
//   display-change-probe.exe messages LEFT TOP WIDTH HEIGHT
//     Plays each message that announces a change (new resolution, new scaling, a monitor
//     added or removed) without changing anything: moves the window to the rectangle
//     given, as a change would leave it, takes it out of the topmost band, sends the
//     message and reads the rectangle back. Works on a display of one fixed size (Xvfb).
//   display-change-probe.exe resolution WIDTH HEIGHT
//     Changes the resolution for real (possible in Wine's virtual desktop, which the
//     helper must run in) and waits a few seconds for the window to follow.
#include <windows.h>
// After windows.h, which it needs.
#include <dbt.h>

#include <cstdio>
#include <cwchar>
#include <initializer_list>

#include "window_placement.h"

namespace {

void print_rectangle(HWND window) {
  RECT placed{};
  GetWindowRect(window, &placed);
  std::printf("(%ld, %ld)-(%ld, %ld)%s", placed.left, placed.top, placed.right, placed.bottom,
              is_topmost(window) ? " topmost" : "");
}

int play_messages(HWND window, const RECT& displaced) {
  struct Change {
    const char* name;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
  };
  int failures = 0;
  for (const Change change :
       {Change{"WM_DISPLAYCHANGE", WM_DISPLAYCHANGE, 32, MAKELPARAM(1280, 720)},
        Change{"WM_DPICHANGED", WM_DPICHANGED, MAKEWPARAM(144, 144), 0},
        Change{"WM_SETTINGCHANGE(SPI_SETWORKAREA)", WM_SETTINGCHANGE, SPI_SETWORKAREA, 0},
        Change{"WM_DEVICECHANGE(DBT_DEVNODES_CHANGED)", WM_DEVICECHANGE, DBT_DEVNODES_CHANGED,
               0}}) {
    SetWindowPos(window, HWND_NOTOPMOST, displaced.left, displaced.top,
                 displaced.right - displaced.left, displaced.bottom - displaced.top,
                 SWP_NOACTIVATE);
    RECT before;
    GetWindowRect(window, &before);
    const bool displaced_first = EqualRect(&before, &displaced) && !is_topmost(window);
    std::printf("%s: window ", change.name);
    print_rectangle(window);
    DWORD_PTR result = 0;
    const bool answered = SendMessageTimeoutW(window, change.message, change.wparam, change.lparam,
                                              SMTO_ABORTIFHUNG, 5000, &result) != 0;
    const bool covered = answered && covers_primary_monitor_topmost(window);
    std::printf(" before, ");
    print_rectangle(window);
    std::printf(" after: %s\n", !displaced_first ? "the window could not be displaced"
                                : covered        ? "covers the primary monitor"
                                                 : "does not cover the primary monitor");
    if (!displaced_first || !covered) ++failures;
  }
  return failures == 0 ? 0 : 1;
}

int change_resolution(HWND window, DWORD width, DWORD height) {
  DEVMODEW mode{};
  mode.dmSize = sizeof(mode);
  mode.dmPelsWidth = width;
  mode.dmPelsHeight = height;
  mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
  const LONG changed = ChangeDisplaySettingsExW(nullptr, &mode, nullptr, 0, nullptr);
  const RECT monitor = primary_monitor();
  // The screensaver hears of it from a message of its own; give it time.
  for (int attempt = 0; attempt < 100 && !covers_primary_monitor_topmost(window); ++attempt) {
    Sleep(50);
  }
  const bool covered = changed == DISP_CHANGE_SUCCESSFUL &&
                       monitor.right - monitor.left == static_cast<LONG>(width) &&
                       monitor.bottom - monitor.top == static_cast<LONG>(height) &&
                       covers_primary_monitor_topmost(window);
  std::printf("resolution %lux%lu (ChangeDisplaySettingsExW: %ld): window ", width, height,
              changed);
  print_rectangle(window);
  std::printf(": %s\n",
              covered ? "covers the primary monitor" : "does not cover the primary monitor");
  return covered ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const auto number = [&](int index) { return std::wcstol(argv[index], nullptr, 10); };
  const HWND window = FindWindowW(L"LumabreezeWindow", L"Lumabreeze");
  if (window == nullptr) {
    std::printf("no Lumabreeze window\n");
    return 2;
  }
  if (argc == 6 && std::wcscmp(argv[1], L"messages") == 0) {
    const RECT displaced{number(2), number(3), number(2) + number(4), number(3) + number(5)};
    return play_messages(window, displaced);
  }
  if (argc == 4 && std::wcscmp(argv[1], L"resolution") == 0) {
    return change_resolution(window, static_cast<DWORD>(number(2)), static_cast<DWORD>(number(3)));
  }
  std::printf(
      "usage: display-change-probe.exe messages LEFT TOP WIDTH HEIGHT | resolution WIDTH HEIGHT\n");
  return 2;
}
