// The display-program mode's set-up around the run: the ending signals blocked and
// turned into a descriptor, the display opened and the daemon's window taken over.
#include "app/x11/display_program_run.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>

#include "app/app_run.h"
#include "app/steady_clock.h"
#include "app/x11/x11_shell.h"
#include "base/usable_cpus.h"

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
    std::perror("lumabreeze: signalfd");
    return 1;
  }

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "lumabreeze: cannot open the X display '%s'\n", XDisplayName(nullptr));
    close(signal_fd);
    return 1;
  }
  int status = 0;
  {
    X11Shell shell(display, signal_fd);
    const Window window = target.kind == DisplayProgramTarget::Kind::Window
                              ? static_cast<Window>(target.window_id)
                              : DefaultRootWindow(display);
    if (!shell.adopt(window)) {
      std::fprintf(stderr, "lumabreeze: the X display has no window 0x%lx\n", window);
      status = 2;
    } else {
      SteadyClock clock;
      // Whatever else ends the run (a window too large to build a scene or a buffer for,
      // say) ends it quietly, as the daemon would end it.
      status = exit_status_after(run_app(shell, clock, usable_cpu_count()), stderr);
    }
  }
  XCloseDisplay(display);
  close(signal_fd);
  return status;
}
