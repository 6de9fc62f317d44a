// The loop's messages on Windows: the thread's queue, dispatched to the window
// procedure (which hands each message to the core as an event), and the sleep on the
// frame timer that any message ends early.
#include <windows.h>

#include "platform/win32/win32_shell.h"

void Win32Shell::dispatch_pending() {
  MSG message;
  while (!exit_requested() && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    DispatchMessageW(&message);
  }
}

void Win32Shell::wait_for_messages(std::optional<std::int64_t> remaining_ns) {
  if (!remaining_ns) {
    MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    return;
  }
  timer_.wait_for_messages(*remaining_ns);
}
