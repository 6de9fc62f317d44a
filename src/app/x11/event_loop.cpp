// The X11 loop playing the shell's part, as the SDL2 loop does: it dispatches everything
// pending, reports that it is about to wait, runs a requested redraw, then sleeps until
// the frame deadline, a message from the server or an ending signal, whichever comes
// first. The ending signals are blocked and read from a descriptor, so that one arriving
// in the middle of a frame is handled between frames like any other event.
#include "app/x11/event_loop.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>

#include "app/app_state.h"
#include "app/deadline_wait.h"
#include "app/steady_clock.h"
#include "app/x11/x11_shell.h"

namespace {

// Takes a pending ending signal, if there is one.
bool take_signal(int signal_fd) {
  signalfd_siginfo info;
  return read(signal_fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info);
}

void dispatch_pending(AppState& state, X11Shell& shell, SteadyClock& clock, int signal_fd) {
  XEvent x_event;
  while (!shell.exit_requested() && XPending(shell.display()) > 0) {
    XNextEvent(shell.display(), &x_event);
    handle_event(state, shell.translate_event(x_event), shell, clock);
  }
  if (!shell.exit_requested() && take_signal(signal_fd)) {
    handle_event(state, event_of(EventKind::CloseRequested), shell, clock);
  }
  if (const auto screen_event = shell.take_screen_event(clock.now_ns())) {
    handle_event(state, *screen_event, shell, clock);
  }
}

void wait_for_work(X11Shell& shell, SteadyClock& clock, int signal_fd) {
  const auto deadline_ns = shell.wait_deadline_ns();
  // XPending also sends what is buffered and takes in what has arrived, so that poll
  // never sleeps on a message that Xlib already holds.
  if ((!deadline_ns && !shell.waits_for_next_event()) || XPending(shell.display()) > 0) return;
  // No timeout while no one can see the window: only the server or a signal wakes it.
  const int timeout_ms =
      shell.waits_for_next_event() ? -1 : wait_milliseconds_until(*deadline_ns, clock.now_ns());
  if (timeout_ms == 0) return;
  pollfd sources[] = {{ConnectionNumber(shell.display()), POLLIN, 0}, {signal_fd, POLLIN, 0}};
  poll(sources, 2, timeout_ms);
}

void run_loop(AppState& state, X11Shell& shell, SteadyClock& clock, int signal_fd) {
  handle_event(state, event_of(EventKind::StartUp), shell, clock);
  while (!shell.exit_requested()) {
    dispatch_pending(state, shell, clock, signal_fd);
    if (shell.exit_requested()) break;
    handle_event(state, event_of(EventKind::AboutToWait), shell, clock);
    if (shell.take_redraw_request()) {
      handle_event(state, event_of(EventKind::RedrawRequested), shell, clock);
    }
    if (shell.exit_requested()) break;
    wait_for_work(shell, clock, signal_fd);
  }
}

}  // namespace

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
    return 1;
  }
  int status = 0;
  {
    X11Shell shell(display);
    const Window window = target.kind == DisplayProgramTarget::Kind::Window
                              ? static_cast<Window>(target.window_id)
                              : DefaultRootWindow(display);
    if (!shell.adopt(window)) {
      std::fprintf(stderr, "lumabreeze: the X display has no window 0x%lx\n", window);
      status = 2;
    } else {
      SteadyClock clock;
      AppState state;
      try {
        run_loop(state, shell, clock, signal_fd);
      } catch (...) {
        // Anything thrown (a window too large to build a scene or a buffer for, say)
        // ends the run quietly, as the daemon would end it.
      }
      release_app_state(state, shell);
    }
  }
  XCloseDisplay(display);
  close(signal_fd);
  return status;
}
