// The display-program mode's set-up around the run: the ending signals blocked and
// turned into a descriptor, the display opened and the daemon's window taken over.
#include "platform/daemon/display_program_run.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/app_run.h"
#include "base/usable_cpus.h"
#include "launch/run_ending.h"
#include "platform/daemon/display_program_shell.h"
#include "platform/kit/steady_clock.h"
#include "platform/xlib/x11_errors.h"

int run_display_program(const DisplayProgramTarget& target) {
  // Blocked before anything else, so that no moment is left in which an ending signal
  // would kill the program instead of ending it.
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGINT);
  sigaddset(&ending, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &ending, nullptr);
  const int signal_fd = signalfd(-1, &ending, SFD_NONBLOCK | SFD_CLOEXEC);
  if (signal_fd < 0) {
    const int reason = errno;
    return end_run(Program::DisplayProgram, RunEnding::NoSignalDescriptor, std::strerror(reason),
                   stderr);
  }

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    close(signal_fd);
    return end_run(Program::DisplayProgram, RunEnding::NoDisplay, XDisplayName(nullptr), stderr);
  }
  end_on_lost_connection(Program::DisplayProgram);
  int status = 0;
  {
    DisplayProgramShell shell(display, signal_fd);
    const Window window = target.kind == DisplayProgramTarget::Kind::Window
                              ? static_cast<Window>(target.window_id)
                              : DefaultRootWindow(display);
    if (!shell.adopt(window)) {
      char number[24];
      std::snprintf(number, sizeof number, "0x%lx", window);
      status = end_run(Program::DisplayProgram, RunEnding::NoSuchWindow, number, stderr);
    } else {
      SteadyClock clock;
      status =
          end_run_after(Program::DisplayProgram, run_app(shell, clock, usable_cpu_count()), stderr);
    }
  }
  XCloseDisplay(display);
  close(signal_fd);
  return status;
}
