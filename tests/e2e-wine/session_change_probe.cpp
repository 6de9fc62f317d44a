// Test helper for the Wine suite: posts the session's lock or unlock to a running
// lumabreeze.scr, as Windows does when the workstation is locked (Wine never sends it by
// itself). The message carries no pointer, so another process can post it. Exit status
// 0 once posted, 2 without a window or with wrong arguments.
// Usage: session-change-probe.exe lock | unlock
#include <windows.h>
// After windows.h, which it needs.
#include <wtsapi32.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  const bool lock = argc == 2 && std::wcscmp(argv[1], L"lock") == 0;
  const bool unlock = argc == 2 && std::wcscmp(argv[1], L"unlock") == 0;
  if (!lock && !unlock) {
    std::printf("usage: session-change-probe.exe lock | unlock\n");
    return 2;
  }
  const HWND window = FindWindowW(L"LumabreezeWindow", L"Lumabreeze");
  if (window == nullptr) {
    std::printf("no Lumabreeze window\n");
    return 2;
  }
  DWORD session = 0;
  ProcessIdToSessionId(GetCurrentProcessId(), &session);
  const WPARAM change = lock ? WTS_SESSION_LOCK : WTS_SESSION_UNLOCK;
  if (!PostMessageW(window, WM_WTSSESSION_CHANGE, change, static_cast<LPARAM>(session))) {
    std::printf("PostMessageW failed: %lu\n", GetLastError());
    return 2;
  }
  return 0;
}
