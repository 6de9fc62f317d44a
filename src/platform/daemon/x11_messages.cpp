// The display-program loop's messages and waits: the X server's events and the ending
// signals, which are blocked and read from a descriptor so that one arriving in the
// middle of a frame is handled between frames like any other event.
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include "platform/daemon/display_program_shell.h"
#include "platform/kit/deadline_wait.h"

namespace {

// Takes a pending ending signal, if there is one.
bool take_signal(int signal_fd) {
  signalfd_siginfo info;
  return read(signal_fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info);
}

}  // namespace

void DisplayProgramShell::dispatch_pending() {
  XEvent x_event;
  while (!exit_requested() && XPending(display_) > 0) {
    XNextEvent(display_, &x_event);
    deliver(translate_event(x_event));
  }
  if (!exit_requested() && take_signal(signal_fd_)) deliver(event_of(EventKind::CloseRequested));
  if (exit_requested()) return;
  if (const auto event = screen_watch_.take_change()) deliver(*event);
}

void DisplayProgramShell::wait_for_messages(std::optional<std::int64_t> remaining_ns) {
  // XPending also sends what is buffered and takes in what has arrived, so that poll
  // never sleeps on a message that Xlib already holds.
  if (XPending(display_) > 0) return;
  remaining_ns = screen_watch_.cut_wait(remaining_ns);
  pollfd sources[] = {{ConnectionNumber(display_), POLLIN, 0}, {signal_fd_, POLLIN, 0}};
  if (!remaining_ns) {
    poll(sources, 2, -1);
    return;
  }
  // To the nanosecond: a wait in whole milliseconds, rounded up so as never to wake
  // early, would leave every frame up to a millisecond late.
  const timespec remaining = wait_timespec(*remaining_ns);
  if (remaining.tv_sec == 0 && remaining.tv_nsec == 0) return;
  ppoll(sources, 2, &remaining, nullptr);
}
