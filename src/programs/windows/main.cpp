// Windows entry point: decides from the whole command line, then runs the screensaver
// in the Win32 shell. It ends as the table of endings says for the Windows screensaver
// (status 0 and nothing written, in every outcome), and no exception reaches the system
// (which would show a crash dialog).
#include <windows.h>

#include "app/app_run.h"
#include "base/usable_cpus.h"
#include "launch/command_line.h"
#include "launch/run_ending.h"
#include "platform/win32/dpi_awareness.h"
#include "platform/win32/performance_clock.h"
#include "platform/win32/win32_shell.h"

namespace {

LaunchMode launch_mode_from_command_line() {
  return launch_mode_of_command_line(reinterpret_cast<const char16_t*>(GetCommandLineW()));
}

int show(HINSTANCE instance) {
  // Before any window exists, so that every size the program sees is in physical pixels.
  become_per_monitor_dpi_aware();
  Win32Shell shell(instance);
  PerformanceClock clock;
  return end_run_after(Program::WindowsScreensaver, run_app(shell, clock, usable_cpu_count()),
                       nullptr);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  try {
    if (launch_mode_from_command_line() == LaunchMode::Show) return show(instance);
    return end_run(Program::WindowsScreensaver, RunEnding::Finished, {}, nullptr);
  } catch (...) {
    // Out of memory, or anything else thrown outside the run (which has its own guard).
    return end_run_after(Program::WindowsScreensaver, std::current_exception(), nullptr);
  }
}
