// Windows entry point: decides from the whole command line, then runs the screensaver
// in the Win32 shell. The exit status is 0 in every outcome, nothing is written
// anywhere, and no exception reaches the system (which would show a crash dialog).
#include <windows.h>

#include <string>
#include <vector>

#include "app/app_run.h"
#include "app/command_line.h"
#include "app/win32/dpi_awareness.h"
#include "app/win32/performance_clock.h"
#include "app/win32/win32_shell.h"
#include "base/usable_cpus.h"

namespace {

LaunchMode launch_mode_from_command_line() {
  const auto* line = reinterpret_cast<const char16_t*>(GetCommandLineW());
  const auto split = split_command_line(line);
  std::vector<std::u32string> arguments;
  for (std::size_t i = 1; i < split.size(); ++i) arguments.push_back(decode_utf16(split[i]));
  return launch_mode(arguments);
}

void show(HINSTANCE instance) {
  // Before any window exists, so that every size the program sees is in physical pixels.
  become_per_monitor_dpi_aware();
  Win32Shell shell(instance);
  PerformanceClock clock;
  // Whatever ended the run, the screensaver ends quietly.
  run_app(shell, clock, usable_cpu_count());
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  try {
    if (launch_mode_from_command_line() == LaunchMode::Show) show(instance);
  } catch (...) {
    // Out of memory, or anything else thrown outside the run (which has its own guard),
    // ends the program as quietly as any other failure of the shell.
  }
  return 0;
}
